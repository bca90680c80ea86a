#pragma once
#include <array>
#include <string>
#include <vector>

// How a skin coordinate is placed: measured from the window's left (top) edge, or
// from its right (bottom) edge, where it lands at window width + c - design width.
enum class SkinAnchor : int { Near = 1, Far = 2 };

// Alignment of the window title inside the skin's text rectangle.
enum class SkinTextAlignment : int { Left = 1, Centre = 2, Right = 3 };

struct SkinRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SkinRect&) const = default;
};

struct SkinButton {
    int left = 0, top = 0, right = 0, bottom = 0;
    int horizontalAnchor = static_cast<int>(SkinAnchor::Far);
    int verticalAnchor = static_cast<int>(SkinAnchor::Near);
    bool operator==(const SkinButton&) const = default;
};

struct SkinTextRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int horizontalAnchor = static_cast<int>(SkinAnchor::Near);
    int verticalAnchor = static_cast<int>(SkinAnchor::Near);
    int alignment = static_cast<int>(SkinTextAlignment::Left);
    bool operator==(const SkinTextRect&) const = default;
};

struct SkinRgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const SkinRgb&) const = default;
};

struct SkinSize {
    int width = 0, height = 0;
    bool operator==(const SkinSize&) const = default;
};

// The skin layout record: 41 integers in the pixel coordinates of the skin bitmap
// saying where the border lines, buttons, movie view and title lie, and its colours.
// A default-constructed record holds the defaults.
struct SkinDescription {
    SkinRect border;
    SkinButton minButton;
    SkinButton maxButton;
    SkinButton exitButton;
    SkinRect view;
    SkinTextRect text;
    SkinRgb textColor;
    SkinSize size;
    SkinRgb bgrColor;
    bool operator==(const SkinDescription&) const = default;
};

// The record as stored in a project file: 26 values (Border, MinButton, MaxButton,
// ExitButton, View), then 10 present only from format version 2 on (Text,
// TextColor), then 5 (Size, BgrColor); each group in record order.
inline constexpr int kSkinValueCount = 41;
inline constexpr int kSkinPart1Count = 26;
inline constexpr int kSkinPart2Count = 10;
inline constexpr int kSkinPart3Count = 5;
std::array<int*, kSkinValueCount> SkinValuesInStoredOrder(SkinDescription& skin);
std::array<int, kSkinValueCount> SkinValuesInStoredOrder(const SkinDescription& skin);

// One named group of the record ("Border", "MinButton", ... "BgrColor") with its
// values in record order; used to print and to fill the record by group name.
struct SkinGroup {
    std::string name;
    std::vector<int*> values;
};
std::vector<SkinGroup> SkinGroups(SkinDescription& skin);

// Reads the skin text at `path` over `skin`: whitespace-separated words, where a
// keyword (any case) is followed by its decimal values and any other word is
// skipped. An absent file changes nothing.
void ReadSkinText(const std::string& path, SkinDescription& skin);
// The same on text already in memory.
void ReadSkinTextFrom(const std::string& text, SkinDescription& skin);
