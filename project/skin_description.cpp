/*
 * Maps the 41-value skin record to pointers in stored order and in named groups, and fills it from
 * a skin text. ReadSkinTextFrom builds the named groups and reorders the Text group to the text
 * form's order. It then feeds each keyword's integers through SkinTextScanner into the record in
 * place. ReadSkinText only loads a file's bytes and hands them on.
 */
#include "project/skin_description.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

#include "util/text_case.h"

// Index 26 is text.left, so the ten format-2 values run from 26 to 35, and the text alignment sits
// at 32, after its two anchors.
std::array<int*, kSkinValueCount> SkinValuesInStoredOrder(SkinDescription& s) {
    return {&s.border.left,
            &s.border.top,
            &s.border.right,
            &s.border.bottom,
            &s.minButton.left,
            &s.minButton.top,
            &s.minButton.right,
            &s.minButton.bottom,
            &s.minButton.horizontalAnchor,
            &s.minButton.verticalAnchor,
            &s.maxButton.left,
            &s.maxButton.top,
            &s.maxButton.right,
            &s.maxButton.bottom,
            &s.maxButton.horizontalAnchor,
            &s.maxButton.verticalAnchor,
            &s.exitButton.left,
            &s.exitButton.top,
            &s.exitButton.right,
            &s.exitButton.bottom,
            &s.exitButton.horizontalAnchor,
            &s.exitButton.verticalAnchor,
            &s.view.left,
            &s.view.top,
            &s.view.right,
            &s.view.bottom,
            &s.text.left,
            &s.text.top,
            &s.text.right,
            &s.text.bottom,
            &s.text.horizontalAnchor,
            &s.text.verticalAnchor,
            &s.text.alignment,
            &s.textColor.red,
            &s.textColor.green,
            &s.textColor.blue,
            &s.size.width,
            &s.size.height,
            &s.bgrColor.red,
            &s.bgrColor.green,
            &s.bgrColor.blue};
}

std::array<int, kSkinValueCount> SkinValuesInStoredOrder(const SkinDescription& skin) {
    // The pointer overload needs a mutable record, so it works on a copy and reads each value
    // back.
    SkinDescription copy = skin;
    std::array<int, kSkinValueCount> values{};
    auto pointers = SkinValuesInStoredOrder(copy);
    for (int i = 0; i < kSkinValueCount; ++i) values[i] = *pointers[i];
    return values;
}

// The pointers stay valid only while `s` lives; here the Text group ends with its alignment, as in
// the stored order.
std::vector<SkinGroup> SkinGroups(SkinDescription& s) {
    auto button = [](SkinButton& b) {
        return std::vector<int*>{&b.left,          &b.top, &b.right, &b.bottom, &b.horizontalAnchor,
                                 &b.verticalAnchor};
    };
    return {
        {"Border", {&s.border.left, &s.border.top, &s.border.right, &s.border.bottom}},
        {"MinButton", button(s.minButton)},
        {"MaxButton", button(s.maxButton)},
        {"ExitButton", button(s.exitButton)},
        {"View", {&s.view.left, &s.view.top, &s.view.right, &s.view.bottom}},
        {"Text",
         {&s.text.left, &s.text.top, &s.text.right, &s.text.bottom, &s.text.horizontalAnchor,
          &s.text.verticalAnchor, &s.text.alignment}},
        {"TextColor", {&s.textColor.red, &s.textColor.green, &s.textColor.blue}},
        {"Size", {&s.size.width, &s.size.height}},
        {"BgrColor", {&s.bgrColor.red, &s.bgrColor.green, &s.bgrColor.blue}},
    };
}

namespace {

// Walks the skin text the way a formatted C stream read would: words end at white
// space, and a number is taken from the start of the remaining text as far as it
// goes, so "12abc" gives 12 and leaves "abc" as the next word.
class SkinTextScanner {
public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit SkinTextScanner(const std::string& text) : text_(text) {}

    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }

    std::string Word() {
        SkipSpace();
        size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Reads a decimal integer into `value`; on failure nothing is consumed and
    // `value` is unchanged. A number too large for 32 bits is consumed and ignored.
    bool Integer(int& value) {
        SkipSpace();
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        const char* digits = begin;
        // from_chars takes a leading minus but no plus, so a plus is stepped over here; "+-5" is
        // refused rather than read as -5.
        if (digits < end && *digits == '+') {
            ++digits;
            if (digits < end && *digits == '-') return false;
        }
        int parsed = 0;
        auto [next, error] = std::from_chars(digits, end, parsed);
        if (next == digits) return false;
        // The advance counts from `begin`, so a skipped plus is consumed too: "+12" moves three
        // characters and gives 12. A lone "+" makes from_chars fail and consumes nothing.
        pos_ += static_cast<size_t>(next - begin);
        if (error == std::errc()) value = parsed;
        return true;
    }

private:
    static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }

    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

void ReadSkinTextFrom(const std::string& text, SkinDescription& skin) {
    std::vector<SkinGroup> groups = SkinGroups(skin);
    // The text form lists the title alignment fifth, before the two anchors.
    for (auto& group : groups)
        if (group.name == "Text")
            group.values = {&skin.text.left,          &skin.text.top,       &skin.text.right,
                            &skin.text.bottom,        &skin.text.alignment, &skin.text.horizontalAnchor,
                            &skin.text.verticalAnchor};

    SkinTextScanner scanner(text);
    // Each word is tried against the group names, and an unmatched word is skipped. A matched
    // keyword fills values until one fails to read, and the token that failed is left as the next
    // word. For example, "Border 1 2 Size 3 4" sets border left 1 and top 2, keeps right and
    // bottom, then reads Size as 3 by 4. A keyword given twice overwrites the earlier values.
    while (!scanner.AtEnd()) {
        std::string word = scanner.Word();
        for (auto& group : groups) {
            if (!EqualsIgnoringCase(word, group.name)) continue;
            for (int* value : group.values)
                if (!scanner.Integer(*value)) break;
            break;
        }
    }
}

void ReadSkinText(const std::string& path, SkinDescription& skin) {
    // Binary mode, so the scanner sees the bytes as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ReadSkinTextFrom(text, skin);
}
