#pragma once
#include <memory>
#include <string>
#include <vector>

#include "project/movie_item.h"
#include "project/project_options.h"
#include "project/skin_description.h"
#include "project/support_file.h"

class ArchiveReader;

// The one project of this process: every option the authoring tool set, the
// playlist, the support files and the skin layout. Start-up creates it and loads the
// project file into it; everything else only reads it.
class CProjectSettings {
public:
    // Starts in the default state (see Reset).
    CProjectSettings();
    // Resets once more, which empties the Workspace folder and deletes all items.
    virtual ~CProjectSettings();
    CProjectSettings(const CProjectSettings&) = delete;
    CProjectSettings& operator=(const CProjectSettings&) = delete;

    // Seeds the pseudo-random generator, empties the Workspace folder, deletes every
    // item and support file and restores every default; the skin layout takes its
    // defaults and then the skin text named after the skin.
    void Reset();

    // Resets, then reads the project file at `path`, writing every embedded file into
    // the Workspace folder. A file that cannot be opened leaves the defaults; a file
    // that ends early is a failed load (what was read so far stays). On success
    // `projectPath` becomes `path`.
    bool Load(const std::string& path);

    std::string projectPath() const { return projectPath_; }
    // Every option, read-only; the row table (project/project_rows.h) names them.
    const ProjectOptions& Options() const { return options_; }
    const SkinDescription& SkinLayout() const { return skin_; }

    // The playlist, in file order. The First/Next walk shares one cursor kept in
    // this object: Next after the last item returns null and stays on the list's
    // end, and one more Next starts again at the first item.
    int MovieItemCount() const { return static_cast<int>(movieItems_.size()); }
    CMovieItem* MovieItemAt(int index) const;
    CMovieItem* FirstMovieItem();
    CMovieItem* NextMovieItem();

    // The support files, walked like the playlist with a cursor of their own.
    int SupportFileCount() const { return static_cast<int>(supportFiles_.size()); }
    CSupportFile* SupportFileAt(int index) const;
    CSupportFile* FirstSupportFile();
    CSupportFile* NextSupportFile();

private:
    bool ReadProjectStream(ArchiveReader& in);

    std::string projectPath_;
    ProjectOptions options_;
    SkinDescription skin_;
    std::vector<std::unique_ptr<CMovieItem>> movieItems_;
    std::vector<std::unique_ptr<CSupportFile>> supportFiles_;
    std::size_t movieCursor_ = 0;  // == size(): on the end marker
    std::size_t supportCursor_ = 0;
};

// The settings object of the process, published by start-up and withdrawn (null)
// at exit; null before that.
CProjectSettings* Settings();
void SetSettings(CProjectSettings* settings);
