/*
 * Reads /proc/self/maps with raw open and read calls into fixed buffers to answer two questions
 * from a fault handler. One is which module and 1-based segment hold an address, and the other is
 * whether a byte range lies inside one writable mapping. MapsReader yields lines, ParseMapping
 * picks out the fields, FindLogicalAddress groups consecutive file-backed mappings into modules,
 * and IsWritable finds the mapping that holds an address. Each query reopens and rereads the file,
 * so it sees the mappings as they are at that moment.
 */
#include "diagnostics/module_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace crash {

namespace {

constexpr std::size_t kReadSize = 4096;
constexpr std::size_t kLineSize = 1024;

// One line of the maps file: "start-end perms offset dev inode path".
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    std::uintptr_t fileOffset = 0;
    // The path is valid only until the reader's next line replaces it.
    const char* path = "";  // points into the reader's line
};

// Accepts lowercase hex, as the maps file writes it. It returns a pointer to the first non-digit,
// so "7f3a-" yields 0x7f3a and points at '-'.
const char* Hex(const char* p, std::uintptr_t& value) {
    value = 0;
    for (;; ++p) {
        char c = *p;
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return p;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
}

const char* SkipField(const char* p) {
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
    return p;
}

bool ParseMapping(const char* line, Mapping& m) {
    const char* p = Hex(line, m.start);
    if (*p != '-') return false;
    p = Hex(p + 1, m.end);
    if (*p != ' ') return false;
    // p points at the space before a permissions field such as "rw-p", so p[2] is the write flag.
    // Checking p[1] first keeps a line cut short from being read past its end.
    m.writable = p[1] && p[2] == 'w';
    p = SkipField(p + 1);
    Hex(p, m.fileOffset);
    // Skipping the offset, device and inode fields leaves p at the path. An anonymous mapping
    // leaves it at an empty string.
    p = SkipField(SkipField(SkipField(p)));  // offset, device, inode
    m.path = p;
    return true;
}

// Reads /proc/self/maps line by line.
class MapsReader {
public:
    MapsReader() {
        do fd_ = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        while (fd_ < 0 && errno == EINTR);
    }
    ~MapsReader() {
        if (fd_ >= 0) close(fd_);
    }
    MapsReader(const MapsReader&) = delete;
    MapsReader& operator=(const MapsReader&) = delete;

    bool Next(Mapping& m) {
        while (NextLine())
            if (ParseMapping(line_, m)) return true;
        return false;
    }

private:
    // A line longer than 1023 characters is truncated, and its remaining characters are consumed
    // up to the newline. A last line without a newline is still returned if it is not empty.
    bool NextLine() {
        std::size_t length = 0;
        for (;;) {
            if (pos_ == filled_ && !Fill()) {
                line_[length] = '\0';
                return length > 0;
            }
            char c = buffer_[pos_++];
            if (c == '\n') {
                line_[length] = '\0';
                return true;
            }
            if (length + 1 < kLineSize) line_[length++] = c;
        }
    }
    // Returns false if the file never opened, at end of file, or on a read error. EINTR is
    // retried.
    bool Fill() {
        if (fd_ < 0) return false;
        ssize_t n;
        do n = read(fd_, buffer_, kReadSize);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        filled_ = static_cast<std::size_t>(n);
        pos_ = 0;
        return true;
    }

    int fd_ = -1;
    char buffer_[kReadSize];
    std::size_t filled_ = 0;
    std::size_t pos_ = 0;
    char line_[kLineSize];
};

// Only absolute paths count as files. Entries such as "[stack]" or anonymous mappings break a
// module's run of mappings.
bool IsFilePath(const char* path) { return path[0] == '/'; }

bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Copies as much of `text` as fits, always ending it.
void CopyText(char* target, std::size_t size, const char* text) {
    std::size_t i = 0;
    for (; text[i] && i + 1 < size; ++i) target[i] = text[i];
    target[i] = '\0';
}

}  // namespace

bool FindLogicalAddress(std::uintptr_t address, LogicalAddress& out) {
    out = LogicalAddress{};
    MapsReader maps;
    Mapping m;
    // The mappings of one module follow one another; the one at file offset 0 is
    // where the module was loaded.
    char runPath[kModulePathSize] = {};
    std::uintptr_t runBase = 0;
    unsigned segment = 0;
    while (maps.Next(m)) {
        if (!IsFilePath(m.path)) {
            runPath[0] = '\0';
            continue;
        }
        // A new run starts when the path changes or at file offset 0. The load base is start minus
        // offset, so a segment at 0x401000 with offset 0x1000 gives a base of 0x400000.
        if (!SameText(runPath, m.path) || m.fileOffset == 0) {
            CopyText(runPath, kModulePathSize, m.path);
            runBase = m.start - m.fileOffset;
            segment = 0;
        }
        ++segment;
        if (address < m.start || address >= m.end) continue;
        out.section = segment;
        out.offset = address - runBase;
        CopyText(out.module, kModulePathSize, runPath);
        return true;
    }
    return false;
}

bool IsWritable(std::uintptr_t address, std::size_t size) {
    // A range that would wrap past the top of the address space is rejected.
    if (address + size < address) return false;
    MapsReader maps;
    Mapping m;
    while (maps.Next(m))
        if (address >= m.start && address < m.end) return m.writable && address + size <= m.end;
    return false;
}

}  // namespace crash
