#include "player/item_watch.h"

namespace player {

namespace {
constexpr int kAtMovieEnd = 0;
constexpr int kAfterDuration = 1;
// Shorter movies are not watched for their end: a one-frame movie would otherwise
// be left at once.
constexpr float kShortestWatchedDuration = 0.5f;
}  // namespace

bool ItemIsDone(const WatchedItem& item, WatchState& state, int64_t nowMs,
                const std::function<int()>& frameNum) {
    if (item.advanceMode == kAfterDuration) {
        float elapsed = static_cast<float>(nowMs - state.loadTimeMs) * 0.001f;
        return item.duration < elapsed;
    }
    if (item.advanceMode == kAtMovieEnd) {
        if (item.duration < kShortestWatchedDuration || item.isPicture) return false;
        int frame = frameNum();
        // Finished when it started over or stands on its last frame; without a frame
        // count from the header only starting over counts.
        bool finished =
            state.lastFrame > frame || (state.frameCount > 0 && state.lastFrame == state.frameCount);
        state.lastFrame = frame;
        return finished;
    }
    return false;
}

}  // namespace player
