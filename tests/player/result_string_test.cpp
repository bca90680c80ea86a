/*
 * Checks the result-string grammar with a table of texts and the ordered name-value pairs that
 * ApplyResultString reports for each.
 */
#include "player/result_string.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pairs are kept in callback order, so the check covers order and repeats too.
Pairs Apply(const std::string& text) {
    Pairs pairs;
    player::ApplyResultString(text,
                              [&](const std::string& n, const std::string& v) { pairs.emplace_back(n, v); });
    return pairs;
}

}  // namespace

TEST(ApplyResultString, Grammar) {
    struct Case {
        std::string text;
        Pairs expected;
    };
    // The cases show that "=" and "," both end a token, and tokens pair up as name then value. An
    // unpaired last token or an empty name is dropped, and leading blanks are skipped while
    // trailing ones are kept. Quotes keep separators inside a value, and "~" escapes a quote or
    // another "~".
    for (const Case& c : std::vector<Case>{
             {"", {}},
             {"a=1,b=2", {{"a", "1"}, {"b", "2"}}},
             {"a,1", {{"a", "1"}}},
             {"title=\"Hello, world\"", {{"title", "Hello, world"}}},
             {"say=~\"hi~\"", {{"say", "\"hi\""}}},
             {"x = 5", {{"x ", "5"}}},
             {"a=b=c", {{"a", "b"}}},
             {"=5", {}},
             {"justaname", {}},
             {"a=1,trailing", {{"a", "1"}}},
             {"t=~~", {{"t", "~"}}},
             {"a=x~,b=2", {{"a", "x"}, {"b", "2"}}},  // "~" before "," does not escape it
             {"q=\"a=b\"", {{"q", "a=b"}}},
             {"e=", {{"e", ""}}},
             {"  n  =  v w ", {{"n  ", "v w "}}},
         }) {
        EXPECT_EQ(Apply(c.text), c.expected) << c.text;
    }
}
