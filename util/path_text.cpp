/*
 * Splits path texts into folder, file name and extension, treating "/" and "\" alike, and builds
 * file names. UniqueFileName probes the file system for a free numbered name, and SafeFileName
 * reduces a text to a fixed set of characters. ExtensionDot is the one rule for where an extension
 * starts, shared by WithoutExtension and ExtensionOf.
 */
#include "util/path_text.h"

#include <cstdio>

#include "util/file_tests.h"
#include "util/text_case.h"
#include "util/utf8.h"

namespace {

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// Index of the "." that starts the extension, or npos. A "." inside a folder name or
// at the start of the file name does not start one.
std::size_t ExtensionDot(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return dot;
    std::size_t separator = LastSeparator(path);
    std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    // e.g. "a.b/c" has its last "." before the separator, and ".bashrc" has it at the name start;
    // neither gets an extension.
    if (dot <= nameStart) return std::string_view::npos;
    return dot;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsAllowedInFileName(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("$%'-_@~`!(){}").find(c) != std::string_view::npos;
}

}  // namespace

std::string FileNameOf(std::string_view path) {
    std::size_t separator = LastSeparator(path);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string FolderOf(std::string_view path) {
    std::size_t separator = LastSeparator(path);
    // For "/x" the folder is empty; for "x" it is "x" itself.
    return std::string(separator == std::string_view::npos ? path : path.substr(0, separator));
}

std::string WithoutExtension(std::string_view path) {
    std::size_t dot = ExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string ExtensionOf(std::string_view path) {
    std::size_t dot = ExtensionDot(path);
    if (dot == std::string_view::npos) return {};
    return LowerAscii(path.substr(dot + 1));
}

std::string UniqueFileName(const std::string& path) {
    if (!PathExists(path)) return path;
    std::string stem = WithoutExtension(path);
    std::string extension = ExtensionOf(path);
    for (unsigned counter = 0;; ++counter) {
        char number[16];
        // "%04u" pads to four digits and grows past them; the loop has no upper bound. e.g. with
        // "b.swf" and "b0000.swf" taken, it gives "b0001.swf".
        std::snprintf(number, sizeof number, "%04u", counter);
        std::string candidate = stem + number + "." + extension;
        if (!PathExists(candidate)) return candidate;
    }
}

std::string SafeFileName(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsAsciiSpace(text[begin])) ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1])) --end;
    std::string safe;
    for (std::size_t i = begin; i < end; ++i) {
        char c = text[i];
        auto byte = static_cast<unsigned char>(c);
        // Lead bytes of multi-byte UTF-8 start at 0xC0, and their continuation bytes are
        // swallowed. A stray byte 0x80..0xBF is no lead, so it falls to the rule below and becomes
        // "_".
        if (byte >= 0xC0) {
            // One "_" for a whole UTF-8 sequence.
            while (i + 1 < end && IsUtf8Continuation(static_cast<unsigned char>(text[i + 1]))) ++i;
            safe += '_';
        } else {
            safe += IsAllowedInFileName(c) ? c : '_';
        }
    }
    return safe;
}
