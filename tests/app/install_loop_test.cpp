#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "app/install_loop.h"

namespace {

// Pages that answer from a script and record what was shown.
class ScriptedPages : public InstallPages {
public:
    explicit ScriptedPages(std::deque<int> results) : results_(std::move(results)) {}

    int RunAgreementPage() override {
        shown += "A";
        return Next();
    }
    int RunInstallationPage(bool screenSaverForm) override {
        shown += screenSaverForm ? "S" : "I";
        return Next();
    }

    std::string shown;
    bool ranOut = false;

private:
    int Next() {
        if (results_.empty()) {
            ranOut = true;
            return static_cast<int>(InstallPageResult::Closed);  // ends any page
        }
        int r = results_.front();
        results_.pop_front();
        return r;
    }
    std::deque<int> results_;
};

struct Case {
    const char* why;
    bool hasAgreement;
    RunType runType;
    std::deque<int> results;
    std::string expected;
};

}  // namespace

TEST(InstallationLoop, PageFlow) {
    const RunType App = RunType::InstallApplication;
    const std::vector<Case> cases = {
        {"agreement accepted, installed", true, App, {1, 1}, "AI"},
        {"agreement declined", true, App, {0}, "A"},
        {"agreement closed", true, App, {2}, "A"},
        {"unknown agreement result shows it again", true, App, {7, -1, 1, 1}, "AAAI"},
        {"no agreement text starts at the installation page", false, App, {1}, "I"},
        {"back returns to the agreement", true, App, {1, 2, 1, 3}, "AIAI"},
        {"back without agreement ends", false, App, {2}, "I"},
        {"closed ends", false, App, {0}, "I"},
        {"cancelled ends", true, App, {1, 3}, "AI"},
        {"unknown installation result shows it again", false, App, {5, 4, 1}, "III"},
        {"back, then decline", true, App, {1, 2, 0}, "AIA"},
        {"screen-saver form", true, RunType::InstallScreenSaver, {1, 2, 1, 1}, "ASAS"},
        {"out-of-range run type installs an application", false, static_cast<RunType>(9), {1}, "I"},
    };
    for (const auto& c : cases) {
        ScriptedPages pages(c.results);
        RunInstallationLoop(pages, c.hasAgreement, c.runType);
        EXPECT_EQ(pages.shown, c.expected) << c.why;
        EXPECT_FALSE(pages.ranOut) << c.why;
    }
}
