#pragma once
// Control ids of the chrome's own buttons in the borderless player template.

enum class ChromeButtonId : int { Minimize = 1923, Maximize = 1924, Close = 1925 };

// The window shapes a skinned dialog can take; Standard is the platform's own frame.
enum class WindowShape : int { Standard = 5 };
