/*
 * Runs CShockwaveFlash on movies built in memory. FSCommands reach the handler in the order the
 * movie sent them, after the engine call that ran the action has returned, so the handler can call
 * back into the movie. A query string on the movie path becomes a root variable. Quality, loop and
 * frame-stepping calls act on the movie and read back.
 */
#include "player/shockwave_flash.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/player_project_fixture.h"
#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "tests/support/temp_dir.h"

using Op = ActionAssembler::Op;

TEST(ShockwaveFlash, CommandsArriveInOrderAfterTheEngineCallReturned) {
    TempDir dir;
    swfbuild::SwfBuilder swf(8, 100, 100, 30);
    ActionAssembler a;
    // Both commands come from one frame action, so their order must survive the deferred delivery.
    a.GetUrl("FSCommand:first", "1").GetUrl("FSCommand:second", "2").Action(Op::Stop);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    WriteFileBytes(dir / "m.swf", swf.Bytes());

    CShockwaveFlash flash;
    flash.resize(100, 100);
    std::vector<std::string> received;
    flash.SetFSCommandHandler([&](const std::string& command, const std::string& arguments) {
        received.push_back(command + "|" + arguments);
        // A call into the movie from the handler: allowed, the engine is idle here.
        flash.SetVariable("seen", command);
    });
    // The query string "?test=12" is read back below as the variable test.
    flash.SetMovie(dir / "m.swf?test=12");
    ASSERT_TRUE(flash.IsMovieLoaded());
    // Delivery happens after SetMovie returns, while events are processed, so the test has to
    // wait.
    EXPECT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"first|1", "second|2"}));
    // seen ends as "second" because the handler's SetVariable ran once per command, in order.
    EXPECT_EQ(flash.GetVariable("seen"), "second");
    EXPECT_EQ(flash.GetVariable("test"), "12");
}

TEST(ShockwaveFlash, ControlCallsReachTheMovie) {
    TempDir dir;
    swfbuild::SwfBuilder swf(8, 100, 100, 30);
    for (int i = 0; i < 5; ++i) swf.ShowFrame();
    WriteFileBytes(dir / "m.swf", swf.Bytes());
    CShockwaveFlash flash;
    flash.SetMovie(dir / "m.swf");
    flash.SetQuality(0);
    EXPECT_EQ(flash.GetQuality(), 0);
    flash.SetQuality(2);
    EXPECT_EQ(flash.GetQuality(), 2);
    flash.SetLoop(false);
    EXPECT_FALSE(flash.GetLoop());
    // Frames count from 1: the last of the five reads 5, the header's frame count.
    flash.Rewind();
    EXPECT_EQ(flash.FrameNum(), 1);
    flash.Forward();
    flash.Forward();
    EXPECT_EQ(flash.FrameNum(), 3);
    flash.Back();
    EXPECT_EQ(flash.FrameNum(), 2);
    // Six steps forward from frame 2 would reach 8 but stop at 5, the last frame.
    for (int i = 0; i < 6; ++i) flash.Forward();
    EXPECT_EQ(flash.FrameNum(), 5);
    flash.Rewind();
    flash.Play();
    // Play from frame 1 advances on its own at the movie's 30 fps, so frame 3 is reached well
    // within the wait.
    EXPECT_TRUE(WaitFor([&] { return flash.FrameNum() > 2; }));
}
