/*
 * Stores one process-wide folder text behind a getter and a setter.
 */
#include "util/opened_file_folder.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

}  // namespace

const std::string& OpenedFileFolder() { return Folder(); }

void SetOpenedFileFolder(std::string folder) { Folder() = std::move(folder); }
