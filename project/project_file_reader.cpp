// CProjectSettings::Load: the project file, row by row as the row table lists them,
// with the files it embeds.
#include <array>

#include "payload/archive_reader.h"
#include "project/embedded_file.h"
#include "project/project_rows.h"
#include "project/project_settings.h"
#include "util/file_tests.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

// Skin bitmaps that lie beside the main one, named after it, in stored order.
constexpr std::array<const char*, 4> kSkinSiblingSuffixes = {"_Alpha.bmp", "_Min.bmp", "_Max.bmp",
                                                             "_Exit.bmp"};

// A file path followed, when the row's condition holds, by the file's bytes, which
// go into the Workspace folder; the option then names the copy. When there is no
// copy (an empty path or block, or a failed write) the controlling flag takes the
// row's cleared value, so that nothing later relies on a file that is not there.
void ReadEmbeddedFile(ArchiveReader& in, const ProjectRow& row, ProjectOptions& o) {
    std::string& path = o.*row.text;
    path = in.String();
    if (!row.when.Holds(o) || !in) return;
    path = ExtractEmbeddedFile(in, path);
    if (path.empty() || !FileExists(path)) o.*row.when.flag = row.cleared;
}

void ReadOption(ArchiveReader& in, const ProjectRow& row, ProjectOptions& o) {
    switch (row.option) {
    case OptionKind::Integer:
    case OptionKind::Flag:
    case OptionKind::Colour: o.*row.integer = in.Int32(); break;
    case OptionKind::Real: o.*row.real = in.Real32(); break;
    case OptionKind::Text: o.*row.text = in.String(); break;
    case OptionKind::File: ReadEmbeddedFile(in, row, o); break;
    }
}

void SkipStored(ArchiveReader& in, const ProjectRow& row) {
    for (int i = 0; i < row.count; ++i) {
        if (row.kind == RowKind::StoredInteger)
            in.Int32();
        else if (row.kind == RowKind::StoredText)
            in.String();
        else
            in.TimeStamp();
    }
}

// A flag; when it is set, a count and that many (name, library bytes) pairs. The
// libraries go, under their own names, into the plug-in folder, where the plug-in
// host looks for them.
void ReadPlugins(ArchiveReader& in) {
    if (in.Int32() == 0) return;
    int count = in.Int32();
    for (int i = 0; i < count && in; ++i) {
        std::string name = in.String();
        ExtractBlockAs(in, PluginFolder(), name);
    }
}

// The program icon is extracted like every embedded file, but the player has no
// use for it and keeps no name of it.
void ReadIcon(ArchiveReader& in) {
    const int customIcon = in.Int32();
    std::string path = in.String();
    if (customIcon != 0 && in) ExtractEmbeddedFile(in, path);
}

// The main skin bitmap, named after the skin and made unique like any embedded file,
// then the four bitmaps that the skinned window expects beside it under its name.
void ReadSkinBitmaps(ArchiveReader& in, std::string& skinName) {
    // Only the skin's file-name part names the bitmap, so a skin name cannot point
    // outside the Workspace folder.
    std::string main = ExtractEmbeddedFile(in, FileNameOf(skinName) + ".bmp");
    skinName = main;
    std::string base = FileNameOf(WithoutExtension(main));
    for (const char* suffix : kSkinSiblingSuffixes) ExtractBlockAs(in, WorkspaceFolder(), base + suffix);
}

void ReadSkinValues(ArchiveReader& in, const ProjectRow& row, SkinDescription& skin) {
    auto values = SkinValuesInStoredOrder(skin);
    for (int i = row.first; i < row.first + row.count; ++i) *values[i] = in.Int32();
}

// A count and that many records. Each record joins the list before it is read, so
// that a load cut short keeps what it had read.
template <typename Record>
bool ReadRecords(ArchiveReader& in, CProjectSettings* owner, std::vector<std::unique_ptr<Record>>& list) {
    const int count = in.Int32();
    for (int i = 0; i < count && in; ++i) {
        list.push_back(std::make_unique<Record>(owner));
        if (!list.back()->ReadRecord(in)) return false;
    }
    return true;
}

}  // namespace

bool CProjectSettings::Load(const std::string& path) {
    Reset();
    ArchiveReader in(path);
    if (!in) return false;
    if (!ReadProjectStream(in)) return false;
    projectPath_ = path;
    return true;
}

bool CProjectSettings::ReadProjectStream(ArchiveReader& in) {
    int formatVersion = 0;  // the first row sets it
    for (const ProjectRow& row : ProjectRows()) {
        // A row that came with a later format is not there; its values keep their defaults.
        if (!StoredIn(row, formatVersion)) continue;
        switch (row.kind) {
        case RowKind::Option: ReadOption(in, row, options_); break;
        case RowKind::StoredInteger:
        case RowKind::StoredText:
        case RowKind::StoredTime: SkipStored(in, row); break;
        case RowKind::FormatVersion: formatVersion = in.Int32(); break;
        case RowKind::Plugins: ReadPlugins(in); break;
        case RowKind::Icon: ReadIcon(in); break;
        case RowKind::SkinBitmaps:
            if (row.when.Holds(options_) && in) ReadSkinBitmaps(in, options_.skinName);
            break;
        case RowKind::SkinValues: ReadSkinValues(in, row, skin_); break;
        case RowKind::MovieItems:
            if (!ReadRecords(in, this, movieItems_)) return false;
            break;
        case RowKind::SupportFiles:
            if (!ReadRecords(in, this, supportFiles_)) return false;
            break;
        }
    }
    return static_cast<bool>(in);
}
