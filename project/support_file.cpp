#include "project/support_file.h"

#include "payload/archive_reader.h"
#include "project/embedded_file.h"
#include "util/file_tests.h"
#include "util/path_text.h"

bool CSupportFile::ReadRecord(ArchiveReader& in) {
    in.Int32();  // record version, not interpreted
    name_ = in.String();
    filePath_ = in.String();
    if (!in) return false;
    // The block is always there; it names a file only when the path is not empty.
    filePath_ = ExtractEmbeddedFile(in, filePath_);
    if (!in) return false;
    SetFile(filePath_, false);
    return true;
}

bool CSupportFile::SetFile(const std::string& path, bool setName) {
    state_ = static_cast<int>(SupportFileState::Absent);
    if (FileExists(path)) {
        state_ = static_cast<int>(SupportFileState::Present);
        filePath_ = path;
        if (setName) name_ = WithoutExtension(FileNameOf(path));
    }
    return state_ == static_cast<int>(SupportFileState::Present);
}
