/*
 * Formats and writes the crash report using only fixed-size buffers and write(2), so that a signal
 * handler can call it. RegistersOf copies the faulting thread's registers out of the signal
 * context. ReportLine builds one line from text and zero-padded hex numbers. ReportWriter writes
 * lines ending in CRLF to its descriptor through Header, Registers and CallStack. CallStack relies
 * on WalkFrames, which follows the chain of saved frame pointers and checks that each frame lies
 * in writable memory before reading it.
 */
#include "diagnostics/report_writer.h"

#include <ucontext.h>
#include <unistd.h>

#include <cerrno>

namespace crash {

namespace {

constexpr const char* kSeparator = "//=====================================================";
constexpr const char* kCallStackHeading = "Address           Frame             Logical addr  Module";
constexpr int kAddressDigits = 16;
constexpr int kOffsetDigits = 8;

// Partial writes continue from where they stopped, and EINTR is retried. Any other error, or a
// write of zero bytes, gives up silently.
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// On architectures other than x86-64, the registers are returned as a default-constructed
// FaultRegisters.
FaultRegisters RegistersOf(const void* signalContext) {
    FaultRegisters r;
#if defined(__x86_64__)
    const auto* context = static_cast<const ucontext_t*>(signalContext);
    const greg_t* g = context->uc_mcontext.gregs;
    r.rax = g[REG_RAX], r.rbx = g[REG_RBX], r.rcx = g[REG_RCX], r.rdx = g[REG_RDX];
    r.rsi = g[REG_RSI], r.rdi = g[REG_RDI];
    r.r8 = g[REG_R8], r.r9 = g[REG_R9], r.r10 = g[REG_R10], r.r11 = g[REG_R11];
    r.r12 = g[REG_R12], r.r13 = g[REG_R13], r.r14 = g[REG_R14], r.r15 = g[REG_R15];
    r.rip = g[REG_RIP], r.rsp = g[REG_RSP], r.rbp = g[REG_RBP];
    r.flags = static_cast<std::uint32_t>(g[REG_EFL]);
    // cs, gs, fs and ss, 16 bits each from the low end.
    const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    r.cs = static_cast<std::uint16_t>(segments);
    r.gs = static_cast<std::uint16_t>(segments >> 16);
    r.fs = static_cast<std::uint16_t>(segments >> 32);
    r.ss = static_cast<std::uint16_t>(segments >> 48);
    // The signal frame does not save ds and es; no code of a 64-bit process
    // changes them, so the handler's own are the faulting thread's.
    std::uint16_t ds = 0, es = 0;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    asm volatile("mov %%es, %0" : "=r"(es));
    r.ds = ds, r.es = es;
#else
    (void)signalContext;
#endif
    return r;
}

ReportLine& ReportLine::Text(const char* text) {
    while (text && *text && length_ + 1 < kSize) text_[length_++] = *text++;
    text_[length_] = '\0';
    return *this;
}

// Digits are collected lowest first, at most 16 for a 64-bit value, then zero-padded on the left
// to `digits`. A longer value is not cut, so Hex(0x2A, 4) gives "002A" and Hex(0x12345, 4) gives
// "12345".
ReportLine& ReportLine::Hex(std::uint64_t value, int digits) {
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = digits - count; pad > 0 && length_ + 1 < kSize; --pad) text_[length_++] = '0';
    while (count > 0 && length_ + 1 < kSize) text_[length_++] = reversed[--count];
    text_[length_] = '\0';
    return *this;
}

// For example, a fault at 0x4011A6 in segment 2 at offset 0x11A6 gives "00000000004011A6
// 02:000011A6".
ReportLine ErrorLocation(std::uintptr_t faultAddress, const LogicalAddress& logical) {
    ReportLine line;
    line.Hex(faultAddress, kAddressDigits)
        .Text(" ")
        .Hex(logical.section, 2)
        .Text(":")
        .Hex(logical.offset, kOffsetDigits);
    return line;
}

// words[0] of a frame is the caller's saved frame pointer and words[1] is the return address. The
// first frame is always visited before any check. The walk stops at unreadable memory, an
// unaligned pointer, or a pointer that is not strictly higher than the current one. That last rule
// ends the walk on a loop, because callers' frames lie at higher addresses.
void WalkFrames(std::uintptr_t instruction, std::uintptr_t frame,
                void (*visit)(std::uintptr_t code, std::uintptr_t frame, void* data), void* data) {
    for (;;) {
        visit(instruction, frame, data);
        if (!IsWritable(frame, 2 * sizeof(std::uintptr_t))) return;
        const auto* words = reinterpret_cast<const std::uintptr_t*>(frame);
        const std::uintptr_t next = words[0];
        instruction = words[1];
        if (next % sizeof(std::uintptr_t) != 0 || next <= frame) return;
        frame = next;
    }
}

void ReportWriter::Header(const char* programPath, std::uint32_t code, const char* codeName,
                          std::uintptr_t faultAddress, const LogicalAddress& logical) {
    Write(kSeparator);
    Write(programPath);
    ReportLine exception;
    // The code is always eight hex digits followed by its name.
    Write(exception.Text("Exception code: ").Hex(code, 8).Text(" ").Text(codeName));
    ReportLine fault;
    fault.Text("Fault address:  ")
        .Hex(faultAddress, kAddressDigits)
        .Text(" ")
        .Hex(logical.section, 2)
        .Text(":")
        .Hex(logical.offset, kOffsetDigits)
        .Text(" ")
        .Text(logical.module);
    Write(fault);
}

// The fourteen general registers each take a line, followed by the CS:RIP, SS:RSP/RBP, segment and
// flags lines.
void ReportWriter::Registers(const FaultRegisters& r) {
    Write("");
    Write("Registers:");
    Register("RAX", r.rax), Register("RBX", r.rbx), Register("RCX", r.rcx);
    Register("RDX", r.rdx), Register("RSI", r.rsi), Register("RDI", r.rdi);
    Register("R8", r.r8), Register("R9", r.r9), Register("R10", r.r10), Register("R11", r.r11);
    Register("R12", r.r12), Register("R13", r.r13), Register("R14", r.r14), Register("R15", r.r15);
    ReportLine code;
    Write(code.Text("CS:RIP:").Hex(r.cs, 4).Text(":").Hex(r.rip, kAddressDigits));
    ReportLine stack;
    Write(stack.Text("SS:RSP:")
              .Hex(r.ss, 4)
              .Text(":")
              .Hex(r.rsp, kAddressDigits)
              .Text("  RBP:")
              .Hex(r.rbp, kAddressDigits));
    ReportLine segments;
    Write(segments.Text("DS:")
              .Hex(r.ds, 4)
              .Text("  ES:")
              .Hex(r.es, 4)
              .Text("  FS:")
              .Hex(r.fs, 4)
              .Text("  GS:")
              .Hex(r.gs, 4));
    ReportLine flags;
    Write(flags.Text("Flags:").Hex(r.flags, 8));
}

// Here the segment number is padded to four digits, while Header uses two. Each frame reopens the
// maps file through FindLogicalAddress.
void ReportWriter::CallStack(std::uintptr_t instruction, std::uintptr_t frame) {
    Write("");
    Write("Call stack:");
    Write(kCallStackHeading);
    WalkFrames(
        instruction, frame,
        [](std::uintptr_t code, std::uintptr_t frameAddress, void* data) {
            LogicalAddress logical;
            FindLogicalAddress(code, logical);
            ReportLine line;
            line.Hex(code, kAddressDigits)
                .Text("  ")
                .Hex(frameAddress, kAddressDigits)
                .Text("  ")
                .Hex(logical.section, 4)
                .Text(":")
                .Hex(logical.offset, kOffsetDigits)
                .Text(" ")
                .Text(logical.module);
            // data is the `this` passed below. The lambda captures nothing, so it converts to the
            // plain function pointer that WalkFrames takes.
            static_cast<ReportWriter*>(data)->Write(line);
        },
        this);
}

void ReportWriter::Register(const char* name, std::uint64_t value) {
    ReportLine line;
    Write(line.Text(name).Text(":").Hex(value, kAddressDigits));
}

// Every line ends in CRLF, and a blank line is a bare CRLF.
void ReportWriter::Write(const ReportLine& line) {
    WriteAll(fd_, line.Data(), line.Length());
    WriteAll(fd_, "\r\n", 2);
}

void ReportWriter::Write(const char* text) {
    ReportLine line;
    Write(line.Text(text));
}

}  // namespace crash
