#pragma once
#include "install/application_install.h"

// The user of an installation as message boxes with the system's captions; the
// installed program starts the way the shell opens a program.
class MessageBoxUser : public InstallUser {
public:
    void Message(const std::string& caption, const std::string& text) override;
    bool Ask(const std::string& caption, const std::string& text) override;
    void Launch(const std::string& programPath) override;
};
