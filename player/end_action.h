#pragma once
// What the player does after the last item of the play order: the settings'
// endAction.
#include <string>

#include "project/project_options.h"

namespace player {

// The window's side of the end actions.
class EndActionTarget {
public:
    virtual ~EndActionTarget() = default;
    virtual void RestartPlayOrder() = 0;  // play position 0, show that item
    virtual void StopWatchTimer() = 0;
    virtual void OpenFile(const std::string& file, const std::string& arguments) = 0;
    // Opens the first support file of that name (case ignored); nothing when none matches.
    virtual void OpenSupportFile(const std::string& name) = 0;
    virtual void Quit() = 0;
};

struct EndActionSettings {
    int endAction = 0;
    std::string endDocument;
    std::string endSupportFileName;
    std::string endProgram;
    std::string endProgramArguments;
};

void RunEndAction(const EndActionSettings& settings, EndActionTarget& target);

}  // namespace player
