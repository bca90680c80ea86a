/*
 * Tests the pieces that build a crash report. ReportWriter writes header, registers and call stack
 * to a file descriptor as lines ending in \r\n. ReportLine is a fixed buffer that truncates.
 * FindLogicalAddress and IsWritable inspect this process's own memory, and WalkFrames follows a
 * frame-pointer chain. WrittenReport gives each test an appended file in a temporary folder and
 * reads it back for Lines to split.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/report_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes through a ReportWriter into a file and gives back what it wrote.
class WrittenReport {
public:
    // dir_ is declared before path_ and fd_, so the folder exists when the file is opened in it;
    // the members' order matters.
    WrittenReport()
        : path_(dir_ / "report.txt"), fd_(open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
    ~WrittenReport() {
        if (fd_ >= 0) close(fd_);
    }
    // Each call makes a new writer over the same descriptor; with O_APPEND every writer's output
    // lands after what earlier ones wrote.
    crash::ReportWriter Writer() { return crash::ReportWriter(fd_); }
    std::string Text() { return ReadFileBytes(path_); }

private:
    TempDir dir_;
    std::string path_;
    int fd_;
};

crash::LogicalAddress InModule(unsigned section, std::uintptr_t offset, const char* module) {
    crash::LogicalAddress logical;
    logical.section = section;
    logical.offset = offset;
    std::snprintf(logical.module, sizeof logical.module, "%s", module);
    return logical;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last \r\n fails the test because every report line must end with that pair:
    // for "a\r\nb" start stops at 3 while the size is 4.
    EXPECT_EQ(start, text.size()) << "a line without its \\r\\n";
    return lines;
}

// noinline keeps a real call, so the return address is a code address inside the calling test, in
// the test executable itself.
__attribute__((noinline)) std::uintptr_t CodeAddressHere() {
    return reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

}  // namespace

TEST(ReportWriter, HeaderAndRegistersHaveTheirLayout) {
    WrittenReport report;
    crash::ReportWriter writer = report.Writer();
    writer.Header("/opt/Show/Show.exe", 0xC0000005, "ACCESS_VIOLATION", 0x7F12A4C3B2F0,
                  InModule(2, 0x1B2F0, "/opt/Show/FSCommandDLL/plug.so"));
    crash::FaultRegisters r;
    r.rax = 0x1, r.rbx = 0xABCDEF, r.rcx = 0x7FFFFFFFFFFF, r.rdx = 0xFFFFFFFFFFFFFFFF, r.rsi = 2, r.rdi = 3;
    r.r8 = 8, r.r15 = 15;
    r.rip = 0x7F12A4C3B2F0, r.rsp = 0x7FFD1C2B3A40, r.rbp = 0x7FFD1C2B3A70;
    r.cs = 0x33, r.ss = 0x2B, r.flags = 0x10246;
    writer.Registers(r);
    EXPECT_EQ(Lines(report.Text()),
              (std::vector<std::string>{
                  "//=====================================================",
                  "/opt/Show/Show.exe",
                  "Exception code: C0000005 ACCESS_VIOLATION",
                  "Fault address:  00007F12A4C3B2F0 02:0001B2F0 /opt/Show/FSCommandDLL/plug.so",
                  "",
                  "Registers:",
                  "RAX:0000000000000001",
                  "RBX:0000000000ABCDEF",
                  "RCX:00007FFFFFFFFFFF",
                  "RDX:FFFFFFFFFFFFFFFF",
                  "RSI:0000000000000002",
                  "RDI:0000000000000003",
                  "R8:0000000000000008",
                  "R9:0000000000000000",
                  "R10:0000000000000000",
                  "R11:0000000000000000",
                  "R12:0000000000000000",
                  "R13:0000000000000000",
                  "R14:0000000000000000",
                  "R15:000000000000000F",
                  "CS:RIP:0033:00007F12A4C3B2F0",
                  "SS:RSP:002B:00007FFD1C2B3A40  RBP:00007FFD1C2B3A70",
                  "DS:0000  ES:0000  FS:0000  GS:0000",
                  "Flags:00010246",
              }));
}

TEST(ReportWriter, AnAddressInNoModuleAndAnOffsetBeyondEightDigits) {
    WrittenReport report;
    report.Writer().Header("/p", 0x80000003, "BREAKPOINT", 0x10, crash::LogicalAddress{});
    // With an empty LogicalAddress the section prints as 00, the offset as eight zeros, and
    // nothing follows the trailing space.
    EXPECT_EQ(Lines(report.Text()).back(), "Fault address:  0000000000000010 00:00000000 ");
    // Offsets wider than eight hex digits are printed in full, not cut: 0x123456789 needs nine.
    EXPECT_STREQ(crash::ErrorLocation(0x7F0000001000, InModule(1, 0x123456789, "/m")).Data(),
                 "00007F0000001000 01:123456789");
}

TEST(ReportWriter, ALineStopsAtItsBuffer) {
    crash::ReportLine line;
    const std::string longText(3000, 'x');
    // 3000 characters overflow the buffer; the line keeps kSize - 1 of them, leaving room for the
    // terminator, and the Hex append after it adds nothing.
    line.Text(longText.c_str()).Hex(0xAB, 2);
    EXPECT_EQ(line.Length(), crash::ReportLine::kSize - 1);
    EXPECT_EQ(std::string(line.Data()), std::string(crash::ReportLine::kSize - 1, 'x'));
}

TEST(ModuleMap, ACodeAddressLiesInItsModuleAtItsModuleRelativeOffset) {
    const std::uintptr_t code = CodeAddressHere();
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(code), &info), 0);
    crash::LogicalAddress logical;
    ASSERT_TRUE(crash::FindLogicalAddress(code, logical));
    EXPECT_EQ(std::filesystem::path(logical.module), std::filesystem::canonical("/proc/self/exe"));
    // The offset counts from the module's load base as dladdr reports it.
    EXPECT_EQ(logical.offset, code - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    EXPECT_GE(logical.section, 1u);

    // Heap memory and the null page belong to no module.
    auto heap = std::make_unique<int>(0);
    for (std::uintptr_t address : {reinterpret_cast<std::uintptr_t>(heap.get()), std::uintptr_t{16}}) {
        EXPECT_FALSE(crash::FindLogicalAddress(address, logical));
        // A failed lookup also resets the output to section 0, offset 0 and an empty module,
        // although logical still held the previous hit.
        EXPECT_EQ(logical.section, 0u);
        EXPECT_EQ(logical.offset, 0u);
        EXPECT_STREQ(logical.module, "");
    }
    EXPECT_TRUE(crash::IsWritable(reinterpret_cast<std::uintptr_t>(heap.get()), sizeof(int)));
    EXPECT_FALSE(crash::IsWritable(code, 16));  // code is not writable
    EXPECT_FALSE(crash::IsWritable(16, 16));
}

TEST(ReportWriter, CallStackFollowsTheFrameChainUntilItTurnsBack) {
    // Three frames of two words each (saved frame, return address); the last one
    // points back below itself.
    std::vector<std::uintptr_t> stack(12);
    auto at = [&](int i) { return reinterpret_cast<std::uintptr_t>(&stack[i]); };
    stack[0] = at(4), stack[1] = 0x1111;
    stack[4] = at(8), stack[5] = 0x2222;
    // The third saved frame points back to stack[2], below itself, so the walk records it and
    // stops instead of looping.
    stack[8] = at(2), stack[9] = 0x3333;
    struct Seen {
        std::vector<std::pair<std::uintptr_t, std::uintptr_t>> frames;
    } seen;
    auto record = [](std::uintptr_t code, std::uintptr_t frame, void* data) {
        static_cast<Seen*>(data)->frames.emplace_back(code, frame);
    };
    crash::WalkFrames(0xAAAA, at(0), record, &seen);
    EXPECT_EQ(seen.frames, (std::vector<std::pair<std::uintptr_t, std::uintptr_t>>{
                               {0xAAAA, at(0)}, {0x1111, at(4)}, {0x2222, at(8)}}));

    // A misaligned saved frame ends the walk; an unusable frame pointer still gives
    // the faulting instruction's line.
    stack[4] = at(8) + 1;
    seen.frames.clear();
    crash::WalkFrames(0xAAAA, at(0), record, &seen);
    // at(4) now holds a misaligned link, so only the starting frame and the one at at(4) are
    // recorded.
    EXPECT_EQ(seen.frames.size(), 2u);
    seen.frames.clear();
    // A zero frame pointer still yields the faulting address, paired with frame 0.
    crash::WalkFrames(0xAAAA, 0, record, &seen);
    EXPECT_EQ(seen.frames, (std::vector<std::pair<std::uintptr_t, std::uintptr_t>>{{0xAAAA, 0}}));
}

TEST(ReportWriter, CallStackLinesLineUpUnderTheirHeading) {
    WrittenReport report;
    std::vector<std::uintptr_t> stack(4);
    // With a zero saved frame, a single frame line follows the blank line and the two headings.
    stack[0] = 0;  // the chain ends at the first frame
    const std::uintptr_t code = CodeAddressHere();
    report.Writer().CallStack(code, reinterpret_cast<std::uintptr_t>(stack.data()));
    const std::vector<std::string> lines = Lines(report.Text());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Call stack:");
    EXPECT_EQ(lines[2], "Address           Frame             Logical addr  Module");
    const std::string& frame = lines[3];
    char expected[64];
    std::snprintf(expected, sizeof expected, "%016llX  %016llX  ", static_cast<unsigned long long>(code),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(stack.data())));
    EXPECT_EQ(frame.substr(0, 36), expected);
    EXPECT_EQ(lines[2].find("Frame"), 18u);
    EXPECT_EQ(lines[2].find("Logical addr"), 36u);
    // The logical address starts at column 36 with its colon at 40, and the module path starts at
    // column 50.
    EXPECT_EQ(frame[40], ':');
    EXPECT_EQ(frame.substr(50), std::filesystem::canonical("/proc/self/exe").string());
}
