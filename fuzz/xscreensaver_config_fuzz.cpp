// Feeds arbitrary text as a user's xscreensaver preferences file to the edit that
// lists and selects a screen saver. The edit must never fail on the text, must list
// the program, and applying it again must change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/xscreensaver_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = WithXScreenSaverProgram(text, "My \"Show\"", "/opt/it's\\here/Show.scr");
    if (once.find(XScreenSaverProgramEntry("My \"Show\"", "/opt/it's\\here/Show.scr")) == std::string::npos &&
        once.find("'/opt/it'\\\\''s\\\\here/Show.scr' -root") == std::string::npos)
        std::abort();
    if (WithXScreenSaverProgram(once, "My \"Show\"", "/opt/it's\\here/Show.scr") != once) std::abort();
    return 0;
}
