#pragma once
// The user of an installation in the tests: answers the launch question as told and
// records what was shown ("Caption: text", "Caption? question") and launched.
#include <string>
#include <vector>

#include "install/application_install.h"

class RecordingUser : public InstallUser {
public:
    void Message(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + ": " + text);
    }
    bool Ask(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + "? " + text);
        return answerYes;
    }
    void Launch(const std::string& programPath) override { launched.push_back(programPath); }

    bool answerYes = false;
    std::vector<std::string> shown;
    std::vector<std::string> launched;
};
