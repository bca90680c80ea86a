/*
 * Builds the fixture for player-window tests. ControlMovie assembles a looping two-frame movie
 * that sends an FSCommand made from the root variables cmd and args when go is 1, and ControlItem
 * wraps that movie in a playlist item. PackedProject packs a project into a projector, extracts it
 * into the work folder and publishes its settings. PlayerWindowTest::Open then shows a window on
 * that project. SendCommand only works once a window is open, since it drives the loaded movie
 * through its variables and polls for the return code.
 */
#include "tests/player/player_project_fixture.h"

#include <QCoreApplication>
#include <QTimer>

#include "payload/payload_extractor.h"
#include "player/player_dialog.h"
#include "player/shockwave_flash.h"
#include "builders/action_assembler.h"
#include "tests/support/payload_builder.h"
#include "builders/swf_builder.h"
#include "util/work_folders.h"

using Op = ActionAssembler::Op;

std::string ControlMovie(int width, int height) {
    swfbuild::SwfBuilder swf(8, width, height, 30);
    ActionAssembler a;
    ActionAssembler::Label skip = a.NewLabel();
    // The If branches to skip unless go equals 1, so the send and reset steps run only on request.
    a.Push({"go"}).Action(Op::GetVariable).Push({1}).Action(Op::Equals2).Action(Op::Not).If(skip);
    a.Push({"FSCommand:"}).Push({"cmd"}).Action(Op::GetVariable).Action(Op::StringAdd);
    a.Push({"args"}).Action(Op::GetVariable);
    // The stack holds "FSCommand:" plus cmd, then args; GetUrl2 pops args as the target and the
    // joined string as the URL, which is how fscommand carries its arguments.
    a.GetUrl2(0);
    // Resetting go stops the looping movie from sending the same command again each time it
    // re-enters frame 1.
    a.Push({"go", 0}).Action(Op::SetVariable);
    a.Bind(skip);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    // A second frame makes the timeline loop back into frame 1, so the action runs again and picks
    // up a later request.
    swf.ShowFrame();
    return swf.Bytes();
}

ProjectFileItem ControlItem(const std::string& name, int width, int height) {
    ProjectFileItem item;
    item.name = name;
    item.path = "C:\\show\\" + name + ".swf";
    item.bytes = ControlMovie(width, height);
    item.width = width;
    item.height = height;
    // Never keeps the item from advancing by itself, so only a command moves the playlist on.
    item.advanceMode = static_cast<int>(AdvanceMode::Never);
    item.duration = 1.0f;
    return item;
}

PackedProject::PackedProject(const ProjectFileContent& content) {
    settings_ = std::make_unique<CProjectSettings>();
    // The settings object is published right away; the destructor resets it and then clears the
    // published pointer.
    SetSettings(settings_.get());
    std::vector<std::uint8_t> project = WriteProjectFile(content);
    const std::string projector = dir_ / "projector";
    WriteFileBytes(projector, PayloadBuilder()
                                  .RunType(0)
                                  .Entry("tempArc.arc", std::string(project.begin(), project.end()))
                                  .Projector());
    // This starts at InstallApplication, so loaded_ is true only if the extractor overwrites it
    // with Player; the && chain loads settings only after such an extraction.
    RunType runType = RunType::InstallApplication;
    loaded_ = CPayloadExtractor().Extract(projector, WorkFolder(), runType) && runType == RunType::Player &&
              settings_->Load(WorkFolder() + "/tempArc.arc");
}

PackedProject::~PackedProject() {
    settings_.reset();
    SetSettings(nullptr);
}

std::string SendCommand(CPlayerDialog& dialog, const std::string& command, const std::string& arguments) {
    CShockwaveFlash* flash = dialog.Flash();
    // The sentinel "none" keeps a code left by an earlier command from being taken as this
    // command's answer.
    flash->SetVariable("_root.QvzRetVal", "none");
    flash->SetVariable("cmd", command);
    flash->SetVariable("args", arguments);
    // go is written last, so the frame action already sees the new cmd and args when it fires.
    flash->SetVariable("go", "1");
    std::string code;
    WaitFor([&] {
        code = dialog.Flash()->GetVariable("_root.QvzRetVal");
        return code != "none";
    });
    // On time-out code is still "none", which is reported as "".
    return code == "none" ? "" : code;
}

namespace {

// The program's quit request stays with the thread after the loops it ended, until an
// application loop has run: one that ends at once clears it for the next test.
void ClearQuitRequest() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

void PlayerWindowTest::Open(const ProjectFileContent& content, int templateId,
                            const std::function<void(CPlayerDialog&)>& beforeShow) {
    // The old window is destroyed before the old project, whose destructor unpublishes the
    // settings.
    dialog_.reset();
    project_.reset();
    ClearQuitRequest();
    project_ = std::make_unique<PackedProject>(content);
    // A fatal assertion in this void helper returns only from Open, so callers still run their own
    // steps after a failed load.
    ASSERT_TRUE(project_->Loaded());
    dialog_ = std::make_unique<CPlayerDialog>(nullptr, templateId, RunType::Player);
    // The hook runs only when one was supplied, before the first show.
    if (beforeShow) beforeShow(*dialog_);
    dialog_->show();
    ASSERT_NE(dialog_->Flash(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return dialog_->Flash()->IsMovieLoaded(); }));
}

void PlayerWindowTest::TearDown() {
    dialog_.reset();
    project_.reset();
}
