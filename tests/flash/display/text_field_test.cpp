// A dynamic text field shows the variable it is bound to as the variable changes.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"

namespace {

// A 200 x 40 movie holding one text field bound to `variable`, with `initialText`.
swfbuild::SwfBuilder TextFieldMovie(const std::string& variable, const std::string& initialText) {
    swfbuild::SwfBuilder swf(6, 200, 40, 12);
    swf.Place(swf.DefineEditText(variable, initialText, 200, 40), 1);
    swf.ShowFrame();
    return swf;
}

// Counts dark pixels: drawn text on the white stage.
int DarkPixels(MovieUnderTest& movie) {
    RenderedFrame frame = movie.Render(200, 40);
    int dark = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) dark += frame.At(x, y).r < 128;
    return dark;
}

}  // namespace

TEST(TextField, ShowsItsBoundVariable) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(TextFieldMovie("score", "")));
    EXPECT_EQ(DarkPixels(movie), 0);
    movie.Player().SetVariable("score", "HELLO 123");
    movie.Frames(1);
    EXPECT_GT(DarkPixels(movie), 20);
    movie.Player().SetVariable("score", "");
    movie.Frames(1);
    EXPECT_EQ(DarkPixels(movie), 0);
}

TEST(TextField, InitialTextSetsAnUnsetVariable) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(TextFieldMovie("label", "Start")));
    EXPECT_EQ(movie.Player().GetVariable("label"), "Start");
    EXPECT_GT(DarkPixels(movie), 10);
}
