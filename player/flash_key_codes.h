#pragma once
// Key codes as movies see them (Key.getCode()) for the keys of the keyboard.

namespace player {

// The movie's key code for a Qt key (Qt::Key); 0 for a key movies have no code for.
int FlashKeyCode(int qtKey);

}  // namespace player
