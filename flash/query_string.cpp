/*
 * Splits a query string into name and value pairs and URL-decodes each side. Pairs come back in
 * their original order, and duplicate names are all kept.
 */
#include "flash/query_string.h"

namespace flash {
namespace {

// Returns -1 for any character that is not a hex digit, which UrlDecode uses to leave a malformed
// escape untouched.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // A '%' without two hex digits after it is copied as is, so "%4" and "%zz" stay
            // unchanged.
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // Using <= means a trailing part, such as the one after a final '&', is also visited; empty
    // parts are skipped.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        if (!part.empty()) {
            std::size_t eq = part.find('=');
            std::string name = UrlDecode(part.substr(0, eq));
            // A part without '=' gets an empty value; "a&b=1" gives ("a", "") and ("b", "1").
            std::string value = eq == std::string::npos ? std::string() : UrlDecode(part.substr(eq + 1));
            // Parts whose decoded name is empty, such as "=x", are dropped.
            if (!name.empty()) pairs.emplace_back(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace flash
