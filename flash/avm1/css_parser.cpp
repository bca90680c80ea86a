/*
 * Turns style sheet text into rules: each selector paired with its property names and value texts.
 * Read alternates ReadSelectors and ReadBody over a single cursor, pos_, and stores each body
 * under every selector listed before it. If any step fails, the whole parse returns nothing rather
 * than the rules read so far. The version changes one case only: a body holding nothing but
 * spaces.
 */
#include "flash/avm1/css_parser.h"

#include <algorithm>
#include <cctype>

namespace flash::avm1 {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class CssReader {
public:
    CssReader(std::string_view text, int version) : text_(text), version_(version) {}

    std::optional<std::vector<CssRule>> Read() {
        for (;;) {
            std::vector<std::string> selectors;
            if (!ReadSelectors(selectors)) return std::nullopt;
            if (AtEnd()) {
                // Selectors with no body after them make the text invalid. An empty or all-space
                // text yields no rules.
                if (!selectors.empty()) return std::nullopt;
                return std::move(rules_);
            }
            // The same selector met again replaces its earlier properties as a whole, not merged.
            ++pos_;  // {
            std::vector<std::pair<std::string, std::string>> properties;
            if (!ReadBody(properties)) return std::nullopt;
            for (const std::string& s : selectors) Store(s, properties);
        }
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
    }

    // Names separated by commas (empty entries allowed) up to `{` or the end.
    bool ReadSelectors(std::vector<std::string>& out) {
        for (;;) {
            SkipSpace();
            if (AtEnd() || Peek() == '{') return true;
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            size_t start = pos_;
            while (!AtEnd() && !IsSpace(Peek()) && Peek() != ',' && Peek() != '{' && Peek() != '}') ++pos_;
            if (pos_ == start) return false;  // a stray }
            out.emplace_back(text_.substr(start, pos_ - start));
            SkipSpace();
            if (!AtEnd() && Peek() != ',' && Peek() != '{') return false;  // two names in a row
        }
    }

    // `name: value;` pairs up to `}`. The text may end after a `;`.
    bool ReadBody(std::vector<std::pair<std::string, std::string>>& out) {
        // A `}` right after `{` is an empty body in every version.
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
            return true;
        }
        bool first = true;
        for (;;) {
            SkipSpace();
            // Ending the text is allowed only after at least one property, so "a { x: 1;" parses
            // but "a {" fails.
            if (AtEnd()) return !first;
            // Before version 8, "{ }" with space inside fails here, because the first entry must
            // then be a property.
            if (Peek() == '}' && (!first || version_ >= 8)) {
                ++pos_;
                return true;
            }
            first = false;
            size_t start = pos_;
            while (!AtEnd() && Peek() != ':' && Peek() != ';' && Peek() != '}' && Peek() != '{') ++pos_;
            if (AtEnd() || Peek() != ':') return false;
            // PropertyName turns "font-size" into "fontSize": each `-` is dropped and the next
            // letter is uppercased. A trailing `-` stays.
            std::string name = PropertyName(text_.substr(start, pos_ - start));
            if (name.empty()) return false;
            ++pos_;  // :
            SkipSpace();
            start = pos_;
            while (!AtEnd() && Peek() != ';' && Peek() != '}' && Peek() != '{') ++pos_;
            if (AtEnd() || Peek() == '{') return false;
            // Spaces after the colon are skipped, but the value keeps any trailing spaces: "x: 1
            // ;" gives "1 ".
            std::string value(text_.substr(start, pos_ - start));
            // A name repeated in one body keeps its first position and takes the last value.
            Set(out, std::move(name), std::move(value));
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            // This is a `;`: the value loop stopped at `;` or `}`, and both `{` and the end were
            // rejected above.
            ++pos_;  // ;
        }
    }

    static std::string PropertyName(std::string_view raw) {
        while (!raw.empty() && IsSpace(raw.back())) raw.remove_suffix(1);
        std::string name;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '-' && i + 1 < raw.size()) {
                ++i;
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(raw[i])));
            } else {
                name += raw[i];
            }
        }
        return name;
    }

    static void Set(std::vector<std::pair<std::string, std::string>>& props, std::string name,
                    std::string value) {
        auto it = std::find_if(props.begin(), props.end(), [&](const auto& p) { return p.first == name; });
        if (it != props.end())
            it->second = std::move(value);
        else
            props.emplace_back(std::move(name), std::move(value));
    }

    void Store(const std::string& selector,
               const std::vector<std::pair<std::string, std::string>>& properties) {
        auto it = std::find_if(rules_.begin(), rules_.end(),
                               [&](const CssRule& r) { return r.selector == selector; });
        if (it != rules_.end())
            it->properties = properties;
        else
            rules_.push_back({selector, properties});
    }

    std::string_view text_;
    int version_;
    size_t pos_ = 0;
    std::vector<CssRule> rules_;
};

}  // namespace

std::optional<std::vector<CssRule>> ParseCss(std::string_view text, int version) {
    return CssReader(text, version).Read();
}

}  // namespace flash::avm1
