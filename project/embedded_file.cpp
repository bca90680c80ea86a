#include "project/embedded_file.h"

#include "payload/archive_reader.h"
#include "payload/block_file.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

// A name that cannot be a file inside a folder, whatever the folder. A name with a
// NUL byte would be cut short by the file system to the folder itself.
bool NamesNoFile(const std::string& fileName) {
    return fileName.empty() || fileName == "." || fileName == ".." ||
           fileName.find('\0') != std::string::npos;
}

}  // namespace

void SkipBlock(ArchiveReader& in) { in.Skip(in.BlockCount()); }

std::string ExtractEmbeddedFile(ArchiveReader& in, const std::string& storedPath) {
    std::string fileName = FileNameOf(storedPath);
    if (NamesNoFile(fileName)) {
        SkipBlock(in);
        return {};
    }
    std::string target = UniqueFileName(WorkspaceFolder() + "/" + fileName);
    WriteBlockToFile(target, in);
    return target;
}

std::string ExtractBlockAs(ArchiveReader& in, const std::string& folder, const std::string& name) {
    std::string fileName = FileNameOf(name);
    if (NamesNoFile(fileName)) {
        SkipBlock(in);
        return {};
    }
    std::string target = folder + "/" + fileName;
    WriteBlockToFile(target, in);
    return target;
}
