/*
 * Keeps the order as playlist positions plus an index into them. Build resets both, ShuffleOrder
 * permutes the entries in place, and playback reads, advances, steps back or seeks the index.
 */
#include "player/play_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace player {

void CPlayOrder::Build(int count) {
    order_.assign(std::max(count, 0), 0);
    std::iota(order_.begin(), order_.end(), 0);
    position_ = 0;
}

void CPlayOrder::ShuffleOrder(const std::function<int()>& draw) {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        int j = draw() % n;
        std::swap(order_[i], order_[j]);
    }
}

std::optional<int> CPlayOrder::ItemAtPosition() const {
    if (position_ < 0 || position_ >= Count()) return std::nullopt;
    return order_[position_];
}

void CPlayOrder::StepBack() {
    // Two back because the position already points past the item shown: showing entry 0 leaves
    // position 1, and stepping back gives -1, which wraps to the last entry.
    position_ -= 2;
    if (position_ < 0) position_ = Count() - 1;
}

bool CPlayOrder::SeekToItem(int playlistPosition) {
    auto it = std::find(order_.begin(), order_.end(), playlistPosition);
    if (it == order_.end()) return false;
    position_ = static_cast<int>(it - order_.begin());
    return true;
}

}  // namespace player
