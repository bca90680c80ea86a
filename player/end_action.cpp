#include "player/end_action.h"

namespace player {

// The watch timer is never started again: after any action but Restart, items
// change only on request.
void RunEndAction(const EndActionSettings& settings, EndActionTarget& target) {
    switch (static_cast<EndAction>(settings.endAction)) {
    case EndAction::Restart: target.RestartPlayOrder(); break;
    case EndAction::Stop: target.StopWatchTimer(); break;
    case EndAction::OpenDocument:
        target.StopWatchTimer();
        target.OpenFile(settings.endDocument, "");
        break;
    case EndAction::RunSupportFile:
        target.OpenSupportFile(settings.endSupportFileName);
        target.StopWatchTimer();
        break;
    case EndAction::RunProgram:
        target.StopWatchTimer();
        target.OpenFile(settings.endProgram, settings.endProgramArguments);
        break;
    case EndAction::Quit:
        target.StopWatchTimer();
        target.Quit();
        break;
    }
}

}  // namespace player
