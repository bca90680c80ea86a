#pragma once
// The end-of-item test of the watch timer: when the item shown is done according to
// its advance mode.
#include <cstdint>
#include <functional>

namespace player {

struct WatchedItem {
    int advanceMode = 0;  // AdvanceMode: 0 AtMovieEnd, 1 AfterDuration, 2 Never
    float duration = 0.0f;
    bool isPicture = false;
};

struct WatchState {
    int frameCount = 0;      // from the movie file's header; 0 when unread
    int lastFrame = 0;       // FrameNum at the previous tick; 0 after a load
    int64_t loadTimeMs = 0;  // steady clock at the load
};

// True when the player should move on. Reads the frame number only for a movie that
// is watched for its end (and then remembers it in state.lastFrame).
bool ItemIsDone(const WatchedItem& item, WatchState& state, int64_t nowMs,
                const std::function<int()>& frameNum);

}  // namespace player
