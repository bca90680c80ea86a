/*
 * Holds the process-wide settings pointer and the reset and list walks of CProjectSettings. Reset
 * returns every member to its default, and each list can be read by index or walked with
 * First/Next. The walk uses a cursor kept in the object and moved by the Advance helper.
 */
#include "project/project_settings.h"

#include "util/path_text.h"
#include "util/pseudo_random.h"
#include "util/work_folders.h"

namespace {

// Set only by SetSettings, which stores the pointer without taking ownership.
CProjectSettings* gSettings = nullptr;

constexpr const char* kUntitled = "Untitled";

// Skin texts are looked for beside the program; projects carry their own skin values
// and never depend on one.
std::string SkinTextPath(const std::string& skinName) {
    return ProgramFolder() + "/" + FileNameOf(skinName) + ".txt";
}

// With three items, cursor 2 moves to 3 and gives null; the next call wraps to 0 and gives the
// first item. An empty list gives null on every call.
template <typename Item>
Item* Advance(const std::vector<std::unique_ptr<Item>>& list, std::size_t& cursor) {
    // Past the end marker the walk starts again at the first item.
    cursor = cursor >= list.size() ? 0 : cursor + 1;
    return cursor < list.size() ? list[cursor].get() : nullptr;
}

}  // namespace

CProjectSettings* Settings() { return gSettings; }
void SetSettings(CProjectSettings* settings) { gSettings = settings; }

CProjectSettings::CProjectSettings() { Reset(); }

CProjectSettings::~CProjectSettings() { Reset(); }

void CProjectSettings::Reset() {
    SeedPseudoRandom();
    RemoveFolderContents(WorkspaceFolder());
    projectPath_ = kUntitled;
    movieItems_.clear();
    supportFiles_.clear();
    movieCursor_ = 0;
    supportCursor_ = 0;
    options_ = ProjectOptions();
    skin_ = SkinDescription();
    // Options were reset just above, so the skin text read here is the one named by the default
    // skin.
    ReadSkinText(SkinTextPath(options_.skinName), skin_);
}

CMovieItem* CProjectSettings::MovieItemAt(int index) const {
    if (index < 0 || index >= MovieItemCount()) return nullptr;
    return movieItems_[static_cast<std::size_t>(index)].get();
}

CMovieItem* CProjectSettings::FirstMovieItem() {
    movieCursor_ = 0;
    return MovieItemAt(0);
}

CMovieItem* CProjectSettings::NextMovieItem() { return Advance(movieItems_, movieCursor_); }

CSupportFile* CProjectSettings::SupportFileAt(int index) const {
    if (index < 0 || index >= SupportFileCount()) return nullptr;
    return supportFiles_[static_cast<std::size_t>(index)].get();
}

CSupportFile* CProjectSettings::FirstSupportFile() {
    supportCursor_ = 0;
    return supportFiles_.empty() ? nullptr : supportFiles_.front().get();
}

CSupportFile* CProjectSettings::NextSupportFile() { return Advance(supportFiles_, supportCursor_); }
