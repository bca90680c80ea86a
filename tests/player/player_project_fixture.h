#pragma once
// A packed test project for the player window: control movies that send the
// FSCommand the test asks for, packed into a projector file, unpacked into the work
// folder and loaded into a settings object that is published for the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/project_file_writer.h"
#include "project/project_settings.h"
#include "tests/support/temp_dir.h"

class CPlayerDialog;

// A movie of two frames that loops; on entering its first frame, when the root
// variable "go" is 1, it sends fscommand(cmd, args) and sets "go" to 0.
std::string ControlMovie(int width, int height);

// A playlist item that stays until asked to move on.
ProjectFileItem ControlItem(const std::string& name, int width = 200, int height = 150);

class PackedProject {
public:
    // Packs the project into a projector file, unpacks it and loads it.
    explicit PackedProject(const ProjectFileContent& content);
    ~PackedProject();
    bool Loaded() const { return loaded_; }
    CProjectSettings& Settings() { return *settings_; }

private:
    TempDir dir_;
    std::unique_ptr<CProjectSettings> settings_;
    bool loaded_ = false;
};

// A test of the player window on a packed project: Open packs, loads and shows it and
// waits until its first movie is loaded.
class PlayerWindowTest : public testing::Test {
protected:
    // `beforeShow` prepares the window between its construction and its first showing.
    void Open(const ProjectFileContent& content, int templateId = 1925,
              const std::function<void(CPlayerDialog&)>& beforeShow = {});
    void TearDown() override;

    std::unique_ptr<PackedProject> project_;
    std::unique_ptr<CPlayerDialog> dialog_;
};

// Makes the current movie of the window send a command; waits (processing events)
// until the command's return code has been set, and returns it ("" on time-out).
std::string SendCommand(CPlayerDialog& dialog, const std::string& command, const std::string& arguments = "");

// Processes events until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 5000);

#include <QTest>
#include <chrono>
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(10);
    }
    return true;
}
