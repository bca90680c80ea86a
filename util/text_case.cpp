/*
 * Converts letter case in two tiers. The ASCII helpers touch only A–Z and a–z, so any multi-byte
 * UTF-8 passes through them unchanged. The Unicode functions scan kCaseRanges in table order, and
 * the first entry that matches decides; each entry maps by a fixed offset or by alternating pairs,
 * and its Way can bar one direction. MapUtf8 decodes each sequence, maps it and re-encodes it, so
 * the UTF-8 variants share one loop. Folding goes to upper case and then to lower case, which
 * brings one-way letters together.
 */
#include "util/text_case.h"

#include <algorithm>
#include <cstdint>

#include "util/utf8.h"

namespace {

// How the upper-case letters of a range find their lower-case partners.
enum class Partner : std::uint8_t {
    Offset,  // lower = upper + delta, for every letter of the range
    Pairs,   // upper and lower alternate, upper first: U+0100 Ā, U+0101 ā, ...
};

// Which way a range maps. One-way entries are letters whose partner maps elsewhere:
// "ς" upper-cases to "Σ", but "Σ" lower-cases to "σ".
enum class Way : std::uint8_t { Both, ToLowerOnly, ToUpperOnly };

// Table order matters: a code point that falls in several entries is mapped by the first one whose
// direction allows it.
struct CaseRange {
    char32_t first, last;  // the upper-case letters (for Pairs, both cases)
    std::int32_t delta;    // Offset only
    Partner partner;
    Way way;
};

constexpr CaseRange Offset(char32_t first, char32_t last, std::int32_t delta) {
    return {first, last, delta, Partner::Offset, Way::Both};
}
constexpr CaseRange Pairs(char32_t first, char32_t last) {
    return {first, last, 1, Partner::Pairs, Way::Both};
}
// A one-letter Offset entry whose delta is lower minus upper. For Single(0x0178, 0x00FF), the
// delta is 255 − 376 = −121, so LowerCase(U+0178) is U+00FF and UpperCase(U+00FF) is U+0178.
constexpr CaseRange Single(char32_t upper, char32_t lower, Way way = Way::Both) {
    return {upper, upper, static_cast<std::int32_t>(lower) - static_cast<std::int32_t>(upper),
            Partner::Offset, way};
}

// Unicode's simple case mappings of the scripts named in the header.
constexpr CaseRange kCaseRanges[] = {
    // Latin-1 Supplement
    Offset(0x00C0, 0x00D6, 32),
    Offset(0x00D8, 0x00DE, 32),
    Single(0x039C, 0x00B5, Way::ToUpperOnly),  // micro sign
    // Latin Extended-A
    Pairs(0x0100, 0x012F),
    Single(0x0130, 0x0069, Way::ToLowerOnly),  // capital I with dot
    Single(0x0049, 0x0131, Way::ToUpperOnly),  // dotless i
    Pairs(0x0132, 0x0137),
    Pairs(0x0139, 0x0148),
    Pairs(0x014A, 0x0177),
    Single(0x0178, 0x00FF),
    Pairs(0x0179, 0x017E),
    Single(0x0053, 0x017F, Way::ToUpperOnly),  // long s
    // Greek
    Pairs(0x0370, 0x0373),
    Pairs(0x0376, 0x0377),
    Single(0x037F, 0x03F3),
    Single(0x0386, 0x03AC),
    Offset(0x0388, 0x038A, 37),
    Single(0x038C, 0x03CC),
    Offset(0x038E, 0x038F, 63),
    Offset(0x0391, 0x03A1, 32),
    Offset(0x03A3, 0x03AB, 32),
    Single(0x03A3, 0x03C2, Way::ToUpperOnly),  // final sigma
    Single(0x03CF, 0x03D7),
    Single(0x0392, 0x03D0, Way::ToUpperOnly),
    Single(0x0398, 0x03D1, Way::ToUpperOnly),
    Single(0x03A6, 0x03D5, Way::ToUpperOnly),
    Single(0x03A0, 0x03D6, Way::ToUpperOnly),
    Pairs(0x03D8, 0x03EF),
    Single(0x039A, 0x03F0, Way::ToUpperOnly),
    Single(0x03A1, 0x03F1, Way::ToUpperOnly),
    Single(0x03F4, 0x03B8, Way::ToLowerOnly),
    Single(0x0395, 0x03F5, Way::ToUpperOnly),
    Pairs(0x03F7, 0x03F8),
    Single(0x03F9, 0x03F2),
    Pairs(0x03FA, 0x03FB),
    Offset(0x03FD, 0x03FF, -130),
    // Cyrillic and Cyrillic Supplement
    Offset(0x0400, 0x040F, 80),
    Offset(0x0410, 0x042F, 32),
    Pairs(0x0460, 0x0481),
    Pairs(0x048A, 0x04BF),
    Single(0x04C0, 0x04CF),
    Pairs(0x04C1, 0x04CE),
    Pairs(0x04D0, 0x052F),
    // Armenian
    Offset(0x0531, 0x0556, 48),
    // Latin Extended Additional
    Pairs(0x1E00, 0x1E95),
    Single(0x1E9E, 0x00DF, Way::ToLowerOnly),  // capital sharp s
    Pairs(0x1EA0, 0x1EFF),
    // Full-width Latin
    Offset(0xFF21, 0xFF3A, 32),
};

constexpr char32_t kCapitalIWithDot = 0x0130;
constexpr char32_t kDotlessI = 0x0131;

// Signed arithmetic lets negative deltas work. Offset(0x03FD, 0x03FF, -130) maps U+03FD to U+037B.
char32_t Shifted(char32_t c, std::int32_t delta) {
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + delta);
}

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
char UpperAscii(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The output can differ in length from the input. U+0130 takes 2 bytes but lowers to 1-byte 'i',
// and U+1E9E takes 3 bytes but lowers to 2-byte U+00DF; reserve is only a hint.
template <typename Map>
std::string MapUtf8(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        std::size_t length = DecodeUtf8(utf8, pos, c);
        // An invalid sequence copies a single byte and decoding resumes at the next one, so a
        // stray byte never swallows the valid text after it.
        if (length == 0) {
            out += utf8[pos++];
            continue;
        }
        AppendUtf8(out, map(c));
        pos += length;
    }
    return out;
}

}  // namespace

char LowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Lengths are compared first. Since only ASCII letters change, equal texts always have equal
    // byte lengths.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    // The size check runs first, so the subtraction cannot wrap.
    return text.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// Non-ASCII letters take the first entry that contains c and is not ToUpperOnly. For Pairs, an
// even distance from first is the upper case and gives c + 1: U+0100 gives U+0101. An odd distance
// is already lower case, so the search goes on and usually returns c unchanged.
char32_t LowerCase(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
    for (const CaseRange& r : kCaseRanges) {
        if (r.way == Way::ToUpperOnly || c < r.first || c > r.last) continue;
        if (r.partner == Partner::Offset) return Shifted(c, r.delta);
        if ((c - r.first) % 2 == 0) return c + 1;
    }
    return c;
}

// Offset entries are matched on their lower-case side, first + delta to last + delta. U+0430 lies
// in 0x0430..0x044F of Offset(0x0410, 0x042F, 32) and gives U+0410. For Pairs, only an odd
// distance above first is lower case and gives c − 1.
char32_t UpperCase(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(UpperAscii(static_cast<char>(c)));
    for (const CaseRange& r : kCaseRanges) {
        if (r.way == Way::ToLowerOnly) continue;
        if (r.partner == Partner::Offset) {
            if (c >= Shifted(r.first, r.delta) && c <= Shifted(r.last, r.delta)) return Shifted(c, -r.delta);
        } else if (c > r.first && c <= r.last && (c - r.first) % 2 == 1) {
            return c - 1;
        }
    }
    return c;
}

// Upper then lower brings one-way letters together. The micro sign U+00B5 upper-cases to U+039C,
// which lower-cases to U+03BC, so it folds like Greek mu.
char32_t FoldCase(char32_t c) {
    // The Turkic i's fold only under Turkic rules, which names here never follow.
    if (c == kCapitalIWithDot || c == kDotlessI) return c;
    return LowerCase(UpperCase(c));
}

std::string LowerCaseUtf8(std::string_view utf8) { return MapUtf8(utf8, LowerCase); }
std::string UpperCaseUtf8(std::string_view utf8) { return MapUtf8(utf8, UpperCase); }
std::string FoldCaseUtf8(std::string_view utf8) { return MapUtf8(utf8, FoldCase); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Identical bytes return at once, without building two folded copies.
    return a == b || FoldCaseUtf8(a) == FoldCaseUtf8(b);
}
