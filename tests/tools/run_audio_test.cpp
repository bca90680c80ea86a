// projector-tool run --audio: the sound of the frames played, as a 16-bit 44.1 kHz
// stereo WAV file, each frame's sound one frame period long.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "builders/swf_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Standard error is merged into the output; the exit status is not returned, so tests check only
// text and files.
std::string RunTool(const std::string& args) {
    std::string command = std::string("'") + PJ_PROJECTOR_TOOL + "' " + args + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer;
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}

// Reads a little-endian 32-bit value; the top byte is widened to uint32_t before shifting by 24 so
// the shift does not reach an int's sign bit.
uint32_t U32(const std::string& b, std::size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
// Reads a little-endian signed 16-bit value.
int16_t S16(const std::string& b, std::size_t at) {
    return int16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

}  // namespace

TEST(RunAudio, HelpNamesTheAudioOption) {
    std::string help = RunTool("run --help");
    EXPECT_NE(help.find("--audio OUT.wav"), std::string::npos) << help;
    EXPECT_NE(help.find("16-bit 44.1 kHz stereo WAV"), std::string::npos) << help;
}

TEST(RunAudio, WritesTheFramesSoundAsWav) {
    TempDir dir;
    // At 10 frames a second, one frame is 44100 / 10 = 4410 samples.
    swfbuild::SwfBuilder swf(8, 100, 100, 10);
    swfbuild::SoundFormat format;  // 44 kHz 16-bit mono
    // One second of mono samples all equal to 1000.
    uint16_t id =
        swf.DefineSound(format, 44100, swfbuild::EncodeUncompressed(std::vector<int16_t>(44100, 1000), true));
    swfbuild::SoundFormat nelly;
    nelly.codec = swfbuild::SoundCodec::Nellymoser;
    // The Nellymoser sound is started in frames 1 and 2 but is not played; its codec is named in
    // the output.
    uint16_t unplayed = swf.DefineSound(nelly, 1000, std::string(300, '\x11'));
    swf.StartSound(unplayed);
    swf.ShowFrame();
    // The audible sound starts in frame 2, so frame 1 is silent.
    swf.StartSound(id);
    swf.StartSound(unplayed);
    swf.ShowFrame();
    swf.ShowFrame();
    swf.ShowFrame();
    std::string movie = dir / "sound.swf", wav = dir / "out.wav";
    swf.Save(movie);

    std::string output = RunTool("run '" + movie + "' --frames 3 --audio '" + wav + "'");
    // The unplayed codec is named once.
    std::size_t first = output.find("Nellymoser");
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find("Nellymoser", first + 1), std::string::npos) << output;

    std::ifstream in(wav, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(S16(b, 20), 1);       // PCM
    EXPECT_EQ(S16(b, 22), 2);       // stereo
    EXPECT_EQ(U32(b, 24), 44100u);  // rate
    EXPECT_EQ(S16(b, 34), 16);      // bits
    EXPECT_EQ(b.substr(36, 4), "data");
    // 3 x 4410 = 13230 sample frames of 4 bytes, 52920 data bytes after the 44-byte header.
    const uint32_t frames = 3 * 4410;  // three frames at 10 a second, the last included
    EXPECT_EQ(U32(b, 40), frames * 4);
    ASSERT_EQ(b.size(), 44 + frames * 4);
    // Each sample frame is the left sample followed by the right one.
    auto left = [&](std::size_t frame) { return S16(b, 44 + frame * 4); };
    auto right = [&](std::size_t frame) { return S16(b, 44 + frame * 4 + 2); };
    EXPECT_EQ(left(4409), 0);  // silence through the first frame
    // Sample 4410 starts frame 2, where the mono sound is heard on both channels.
    EXPECT_NEAR(left(4410), 1000, 1);
    EXPECT_NEAR(right(4410), 1000, 1);
    EXPECT_NEAR(left(frames - 1), 1000, 1);
}
