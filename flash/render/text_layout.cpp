/*
 * Turns text-field strings into drawable text and lays them out in lines. DrawableUtf8 makes valid
 * UTF-8 from raw field bytes, and CodePoints splits UTF-8 into code points for glyph lookup; both
 * put one '?' for each byte that cannot be decoded. LayoutLines cuts text into paragraphs at line
 * breaks and, when asked, wraps words greedily using the caller's measure.
 */
#include "flash/render/text_layout.h"

#include <cstdint>

#include "util/code_page.h"
#include "util/utf8.h"

namespace flash {
namespace {

constexpr char kUndrawable = '?';

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string DrawableUtf8(const std::string& text, bool codePage) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        // NUL bytes are dropped in both modes.
        if (byte == 0) {
            ++i;
            continue;
        }
        if (codePage) {
            char32_t c = AnsiCharacter(byte);
            // Bytes below 0x80 pass through even when they are control characters; only high bytes
            // that map to control characters become '?'.
            if (byte >= 0x80 && IsControlCharacter(c)) c = kUndrawable;
            AppendUtf8(out, c);
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t n = DecodeUtf8(text, i, c);
        // A length of 0 marks a broken sequence. Stepping one byte resynchronises, giving one '?'
        // per bad byte.
        if (n == 0) {
            out += kUndrawable;
            ++i;
        } else {
            // Valid sequences are copied byte for byte.
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::vector<uint32_t> CodePoints(const std::string& utf8) {
    std::vector<uint32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t n = DecodeUtf8(utf8, i, c);
        points.push_back(n == 0 ? kUndrawable : c);
        i += n == 0 ? 1 : n;
    }
    return points;
}

std::vector<std::string> LayoutLines(const std::string& text, bool multiline, bool wrap, double width,
                                     const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> paragraphs;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            paragraphs.push_back(current);
            current.clear();
            // "\r\n" counts as one break, and a trailing break leaves an empty last paragraph.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    paragraphs.push_back(current);
    if (!multiline) {
        // A single-line field shows the paragraphs run together on one line.
        std::string joined;
        for (const auto& p : paragraphs) joined += p;
        return {joined};
    }
    if (!wrap || width <= 0) return paragraphs;

    std::vector<std::string> lines;
    for (const auto& paragraph : paragraphs) {
        std::string line;
        std::size_t i = 0;
        // Runs of spaces give empty words, so their spaces survive in the line.
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            std::size_t end = space == std::string::npos ? paragraph.size() : space;
            std::string word = paragraph.substr(i, end - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // The width test is skipped for a line's first word, so a word wider than the field
            // stays whole on a line of its own.
            if (!line.empty() && measure(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace flash
