#pragma once
#include <string>

#include "payload/run_type.h"

// Unpacks the payload appended to a program file, and writes copies of a program file
// with another run type. Stateless: files are open only for the duration of a call.
class CPayloadExtractor {
public:
    // Copies the container (with the trailer) of `programPath` to folder + "/pts.dat"
    // and writes every entry of it into `folder`. `runType` is set as soon as the
    // container header is read, even when the call fails later. Fails without writing
    // anything when the file is absent or carries no valid payload. An entry whose
    // name is not a plain file name, whose data does not decompress, or whose file
    // cannot be written makes the result false; the other entries are still written.
    bool Extract(const std::string& programPath, const std::string& folder, RunType& runType) const;

    // Writes a copy of `sourcePath` to `destinationPath` in which only the run-type word
    // of the container is replaced; the copy keeps the source's permissions. Fails when
    // the source has no valid payload, names the same file as the destination, or the
    // copy cannot be written completely (an incomplete copy is removed).
    bool WriteWithRunType(const std::string& sourcePath, const std::string& destinationPath,
                          RunType runType) const;
};
