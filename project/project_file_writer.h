#pragma once
#include <cstdint>
#include <vector>

#include "project/project_file_content.h"

// The project file's bytes for `content`: every row in the order the player reads
// them, with the files each row embeds.
std::vector<std::uint8_t> WriteProjectFile(const ProjectFileContent& content);
