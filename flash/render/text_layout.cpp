#include "flash/render/text_layout.h"

#include <cstdint>

namespace flash {
namespace {

// Length of the valid UTF-8 sequence starting at i, or 0.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0;
    return n;
}

}  // namespace

std::string DrawableUtf8(const std::string& text, bool latin1) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            ++i;
            continue;
        }
        if (latin1) {
            if (c < 0x80) {
                out += char(c);
            } else if (c >= 0xA0) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += '?';
            }
            ++i;
            continue;
        }
        std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            out += '?';
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::vector<uint32_t> CodePoints(const std::string& utf8) {
    std::vector<uint32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = SequenceLength(utf8, i);
        if (n == 0) {
            points.push_back('?');
            ++i;
            continue;
        }
        uint32_t cp = static_cast<unsigned char>(utf8[i]);
        if (n > 1) cp &= 0x7F >> n;
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += n;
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
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            std::size_t end = space == std::string::npos ? paragraph.size() : space;
            std::string word = paragraph.substr(i, end - i);
            std::string candidate = line.empty() ? word : line + " " + word;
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
