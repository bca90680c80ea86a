#pragma once
// The sequence in which the playlist is shown and the place in it: entry i of the
// order is a playlist position, and the play position is the index of the entry
// after the one shown (0 before the first load).
#include <functional>
#include <optional>
#include <vector>

namespace player {

class CPlayOrder {
public:
    // Entry i := i for N entries; the position goes back to 0.
    void Build(int count);
    // For every entry i: j := draw() mod N, swap entries i and j. draw() gives 0 to 32767.
    void ShuffleOrder(const std::function<int()>& draw);

    int Count() const { return static_cast<int>(order_.size()); }
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }
    const std::vector<int>& Entries() const { return order_; }

    // The playlist position at the play position, none when it is past the end.
    std::optional<int> ItemAtPosition() const;
    void Advance() { ++position_; }
    bool AtEnd() const { return position_ >= Count(); }
    // Back to the item before the one shown: two entries back, wrapping to the last
    // entry from the first.
    void StepBack();
    // Moves the play position to the entry that holds the playlist position; false
    // (nothing changes) when no entry holds it.
    bool SeekToItem(int playlistPosition);

private:
    std::vector<int> order_;
    int position_ = 0;
};

}  // namespace player
