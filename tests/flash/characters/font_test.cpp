// Font definitions read from DefineFont2/3 bodies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flash/characters/font.h"

namespace {

// A DefineFont2 body with no glyphs and the given name bytes.
std::vector<uint8_t> FontBody(const std::string& name) {
    std::vector<uint8_t> body{1, 0, 0, 0, static_cast<uint8_t>(name.size())};
    body.insert(body.end(), name.begin(), name.end());
    body.insert(body.end(), {0, 0});  // glyph count
    return body;
}

TEST(FontDefinition, NameStopsAtItsTerminatingZero) {
    struct Case {
        std::string stored, name;
    } cases[] = {
        {"Arial", "Arial"},
        {std::string("Times New Roman\0", 16), "Times New Roman"},
        {std::string("a\0b", 3), "a"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto body = FontBody(c.stored);
        auto font = flash::ReadDefineFont2(body, 2);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->name, c.name);
    }
}

}  // namespace
