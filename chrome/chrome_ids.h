#pragma once
// Control ids of the chrome's own buttons in the borderless player template.

enum class ChromeButtonId : int { Minimize = 1923, Maximize = 1924, Close = 1925 };

// The shape kind of a window with the platform's own frame (the default shape kind).
inline constexpr int kStandardWindowShape = 5;
