/*
 * Checks that RunEndAction turns the numeric endAction into the right calls on an EndActionTarget,
 * in the right order; RecordingTarget logs each call as text.
 */
#include "player/end_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs each call as one string with its arguments joined by |, so whole sequences compare as
// vectors.
class RecordingTarget : public player::EndActionTarget {
public:
    std::vector<std::string> calls;
    void RestartPlayOrder() override { calls.push_back("restart"); }
    void StopWatchTimer() override { calls.push_back("stop"); }
    void OpenFile(const std::string& file, const std::string& args) override {
        calls.push_back("open " + file + "|" + args);
    }
    void OpenSupportFile(const std::string& name) override { calls.push_back("support " + name); }
    void Quit() override { calls.push_back("quit"); }
};

}  // namespace

TEST(EndAction, EveryActionInItsOrder) {
    player::EndActionSettings settings;
    settings.endDocument = "/doc.pdf";
    settings.endSupportFileName = "readme";
    settings.endProgram = "/bin/prog";
    settings.endProgramArguments = "-x";
    struct Case {
        int endAction;
        std::vector<std::string> calls;
    };
    // Codes 0 to 5 each give a fixed sequence: a support file opens before the timer stops, while
    // a document or program opens after it, the document with empty arguments; 6 and -1 call
    // nothing.
    for (const Case& c : std::vector<Case>{
             {0, {"restart"}},
             {1, {"stop"}},
             {2, {"stop", "open /doc.pdf|"}},
             {3, {"support readme", "stop"}},
             {4, {"stop", "open /bin/prog|-x"}},
             {5, {"stop", "quit"}},
             {6, {}},
             {-1, {}},
         }) {
        settings.endAction = c.endAction;
        RecordingTarget target;
        player::RunEndAction(settings, target);
        EXPECT_EQ(target.calls, c.calls) << "endAction " << c.endAction;
    }
}
