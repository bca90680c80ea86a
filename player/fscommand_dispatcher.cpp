/*
 * Dispatches a movie's FSCommand through three stages in a fixed order, where the first match ends
 * the search. First come the built-in table, whose handler returns the return code, and then the
 * plug-ins through the target, whose code or -1 is stored. Last come the standalone player's
 * commands, which run after -1 is stored and leave it unchanged. Names are compared without regard
 * to case at each stage.
 */
#include "player/fscommand_dispatcher.h"

#include <array>

#include "util/text_case.h"

namespace player {

const char* const kReturnVariable = "_root.QvzRetVal";

namespace {

struct BuiltInCommand {
    const char* name;
    int (*run)(const std::string& arguments, FSCommandTarget& target);
};

// Each handler's result becomes the return code: 1 for actions that always apply, and for PlayItem
// and ExecuteSupportFile 1 or 0 by whether the target found the name. Only those two use the
// arguments.
const std::array<BuiltInCommand, 11> kBuiltInCommands{{
    {"PlayNextItem",
     [](const std::string&, FSCommandTarget& t) {
         t.PlayNext();
         return 1;
     }},
    {"PlayPreviousItem",
     [](const std::string&, FSCommandTarget& t) {
         t.PlayPrevious();
         return 1;
     }},
    {"PlayFirstItem",
     [](const std::string&, FSCommandTarget& t) {
         t.PlayFirst();
         return 1;
     }},
    {"PlayItem", [](const std::string& a, FSCommandTarget& t) { return t.PlayByName(a) ? 1 : 0; }},
    {"StopMusic",
     [](const std::string&, FSCommandTarget& t) {
         t.StopMusic();
         return 1;
     }},
    {"PlayMusic",
     [](const std::string&, FSCommandTarget& t) {
         t.PlayMusic();
         return 1;
     }},
    {"Exit",
     [](const std::string&, FSCommandTarget& t) {
         t.Exit();
         return 1;
     }},
    {"MinimizeWindow",
     [](const std::string&, FSCommandTarget& t) {
         t.MinimizeWindow();
         return 1;
     }},
    {"MaximizeWindow",
     [](const std::string&, FSCommandTarget& t) {
         t.MaximizeWindow();
         return 1;
     }},
    {"RestoreWindow",
     [](const std::string&, FSCommandTarget& t) {
         t.RestoreWindow();
         return 1;
     }},
    {"ExecuteSupportFile",
     [](const std::string& a, FSCommandTarget& t) { return t.ExecuteSupportFile(a) ? 1 : 0; }},
}};

// The commands of the standalone player that movies made for it send. They apply only
// when neither the table nor a plug-in answered, and leave the return code as it was.
struct StandaloneCommand {
    const char* name;
    void (*run)(const std::string& arguments, FSCommandTarget& target);
};

// "true" or "false" without regard to case; anything else leaves the switch alone.
void Switch(const std::string& arguments, FSCommandTarget& target, void (FSCommandTarget::*set)(bool)) {
    // A member pointer lets one helper serve all four switches; "TRUE" sets true, while "yes" or
    // an empty argument changes nothing.
    if (EqualsIgnoringCase(arguments, "true"))
        (target.*set)(true);
    else if (EqualsIgnoringCase(arguments, "false"))
        (target.*set)(false);
}

// Lower-case names still match "FullScreen" or "QUIT", since the comparison ignores case.
const std::array<StandaloneCommand, 6> kStandaloneCommands{{
    {"quit", [](const std::string&, FSCommandTarget& t) { t.Exit(); }},
    {"fullscreen",
     [](const std::string& a, FSCommandTarget& t) { Switch(a, t, &FSCommandTarget::SetFullScreen); }},
    {"allowscale",
     [](const std::string& a, FSCommandTarget& t) { Switch(a, t, &FSCommandTarget::SetAllowScale); }},
    {"showmenu",
     [](const std::string& a, FSCommandTarget& t) { Switch(a, t, &FSCommandTarget::SetShowMenu); }},
    {"trapallkeys",
     [](const std::string& a, FSCommandTarget& t) { Switch(a, t, &FSCommandTarget::SetTrapAllKeys); }},
    {"exec", [](const std::string& a, FSCommandTarget& t) { t.StartFSCommandProgram(a); }},
}};

}  // namespace

void SetReturnCode(FSCommandTarget& target, int code) {
    // The code is stored as decimal text; -1 becomes "-1".
    target.SetVariable(kReturnVariable, std::to_string(code));
}

void DispatchFSCommand(const std::string& command, const std::string& arguments, FSCommandTarget& target) {
    // A built-in name returns before the plug-ins are asked, so no plug-in can take over a
    // built-in command.
    for (const BuiltInCommand& builtIn : kBuiltInCommands) {
        if (EqualsIgnoringCase(command, builtIn.name)) {
            SetReturnCode(target, builtIn.run(arguments, target));
            return;
        }
    }
    std::optional<int> pluginCode = target.AskPlugins(command, arguments);
    // Set before the standalone lookup, so a standalone command leaves -1 in place; a plug-in that
    // answers stops the search even for a standalone name.
    SetReturnCode(target, pluginCode.value_or(-1));
    if (pluginCode) return;
    for (const StandaloneCommand& standalone : kStandaloneCommands) {
        if (EqualsIgnoringCase(command, standalone.name)) {
            // A command no stage knows leaves -1 and does nothing else.
            standalone.run(arguments, target);
            return;
        }
    }
}

}  // namespace player
