/*
 * Plays the project's movie items one after another. BuildPlayOrder lays out the order, optionally
 * shuffled, and LoadCurrentItem shows the item at the order's position, in the movie control or
 * the picture window, and then advances the position. WatchTick compares elapsed time and frame
 * numbers kept in `watch_` against the item's advance rule and calls PlayNext when the item is
 * done. PlayNext runs the project's end action once the order is exhausted. PlayFirst, PlayByName
 * and RestartPlayOrder move the position before loading.
 */
#include <chrono>

#include "player/picture_wnd.h"
#include "player/player_dialog.h"
#include "player/shockwave_flash.h"
#include "project/project_settings.h"
#include "util/flash_movie_file.h"
#include "util/number_format.h"
#include "util/path_text.h"
#include "util/pseudo_random.h"
#include "util/text_case.h"
#include "util/work_folders.h"

namespace {

// A steady clock keeps elapsed times right when the wall clock is changed.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Packs the colour as blue, green, red from high byte to low; for example red 0x12, green 0x34 and
// blue 0x56 give 0x563412.
std::uint32_t SkinBackground(const SkinDescription& skin) {
    return static_cast<std::uint32_t>(skin.bgrColor.red & 0xFF) |
           static_cast<std::uint32_t>(skin.bgrColor.green & 0xFF) << 8 |
           static_cast<std::uint32_t>(skin.bgrColor.blue & 0xFF) << 16;
}

}  // namespace

void CPlayerDialog::BuildPlayOrder() {
    playOrder_.Build(settings_.MovieItemCount());
    // Shuffling happens only when the option is exactly 1.
    if (settings_.Options().shuffle == 1) playOrder_.ShuffleOrder(PseudoRandom);
}

void CPlayerDialog::LoadCurrentItem() {
    std::optional<int> index = playOrder_.ItemAtPosition();
    // With no item at the position nothing changes, and the previous `currentItem_` stays.
    if (!index) return;
    currentItem_ = settings_.MovieItemAt(*index);
    if (!currentItem_) return;
    const std::string extension = ExtensionOf(currentItem_->FilePath());
    // JPEG pictures play in the movie control, every other picture in the picture window.
    if (extension == "swf" || extension == "jpg")
        ShowMovie(*currentItem_);
    else
        ShowPicture(*currentItem_);
    // The load time starts the timed-advance clock that WatchTick measures against.
    watch_.loadTimeMs = NowMs();
    // Advancing after loading leaves the position on the item that plays next.
    playOrder_.Advance();
}

void CPlayerDialog::ShowMovie(const CMovieItem& item) {
    if (!flash_) return;
    double frameRate = 0;
    int frameCount = 0, width = 0, height = 0;
    // An unreadable header leaves the frame count at 0 for the watch.
    if (!ReadFlashMovieHeader(item.FilePath(), ScratchFolder(), frameRate, frameCount, width, height))
        frameCount = 0;
    // In movie mode the movie's own background is kept.
    switch (static_cast<BackgroundMode>(settings_.Options().backgroundMode)) {
    case BackgroundMode::Color: flash_->SetBGColor(ColorToHtml(settings_.Options().backgroundColor)); break;
    case BackgroundMode::Skin: flash_->SetBGColor(ColorToHtml(SkinBackground(settings_.SkinLayout()))); break;
    case BackgroundMode::Movie: break;
    }
    // The frame counters restart for the new movie.
    watch_.lastFrame = 0;
    watch_.frameCount = frameCount;
    // Two draws, the second written first: the same movie loaded twice gets two
    // different addresses.
    const int first = PseudoRandom();
    const int second = PseudoRandom();
    const std::string address = item.FilePath() + "?test=" + std::to_string(second) + std::to_string(first);
    // In transparent window mode the control is shown only when the movie is in the layered view.
    flash_->setVisible(static_cast<WindowMode>(settings_.Options().windowMode) != WindowMode::Transparent ||
                       MovieInLayeredView());
    if (pictureItem_) pictureItem_->hide();
    flash_->SetMovie(address);
}

void CPlayerDialog::ShowPicture(const CMovieItem& item) {
    // White is used unless the skin or a chosen colour sets the background.
    std::uint32_t colour = 0xFFFFFF;
    if (static_cast<BackgroundMode>(settings_.Options().backgroundMode) == BackgroundMode::Skin)
        colour = SkinBackground(settings_.SkinLayout());
    else if (static_cast<BackgroundMode>(settings_.Options().backgroundMode) == BackgroundMode::Color)
        colour = settings_.Options().backgroundColor;
    if (!pictureItem_) return;
    pictureItem_->LoadPicture(item.FilePath(), colour);
    // The movie keeps running unseen.
    if (flash_) flash_->hide();
    pictureItem_->setVisible(static_cast<WindowMode>(settings_.Options().windowMode) !=
                             WindowMode::Transparent);
}

void CPlayerDialog::WatchTick() {
    if (!currentItem_) return;
    const player::WatchedItem item{currentItem_->AdvanceMode(), currentItem_->Duration(),
                                   currentItem_->IsPicture()};
    // The frame number is fetched only when ItemIsDone asks for it, and it is 0 without a movie
    // control.
    if (player::ItemIsDone(item, watch_, NowMs(), [this] { return flash_ ? flash_->FrameNum() : 0; }))
        PlayNext();
}

void CPlayerDialog::PlayNext() {
    // Before any item has loaded, next and previous do nothing.
    if (!currentItem_) return;
    if (!playOrder_.AtEnd()) {
        LoadCurrentItem();
        return;
    }
    player::EndActionSettings end;
    end.endAction = settings_.Options().endAction;
    end.endDocument = settings_.Options().endDocument;
    end.endSupportFileName = settings_.Options().endSupportFileName;
    end.endProgram = settings_.Options().endProgram;
    end.endProgramArguments = settings_.Options().endProgramArguments;
    player::RunEndAction(end, *this);
}

void CPlayerDialog::PlayPrevious() {
    if (!currentItem_) return;
    playOrder_.StepBack();
    LoadCurrentItem();
}

void CPlayerDialog::PlayFirst() {
    // Both the current item and the position are reset, so the first position is loaded again.
    currentItem_ = settings_.FirstMovieItem();
    playOrder_.SetPosition(0);
    LoadCurrentItem();
}

bool CPlayerDialog::PlayByName(const std::string& name) {
    int k = 0;
    // `k` counts items in settings order; SeekToItem looks up that item in the play order and
    // fails when it is not there.
    for (CMovieItem* item = settings_.FirstMovieItem(); item; item = settings_.NextMovieItem(), ++k) {
        if (!EqualsIgnoringCase(item->Name(), name)) continue;
        if (!playOrder_.SeekToItem(k)) return false;
        LoadCurrentItem();
        return true;
    }
    return false;
}

void CPlayerDialog::RestartPlayOrder() {
    playOrder_.SetPosition(0);
    LoadCurrentItem();
}

// Stopping the watch timer ends the WatchTick checks, so items no longer advance on their own.
void CPlayerDialog::StopWatchTimer() { timers_.Kill(player::TimerId::Watch); }
