#pragma once
#include <cstdint>
#include <string>

// What a file named on the player's command line holds, told from its first and last
// bytes:
//
//   a Flash movie          "FWS", "CWS" or "ZWS" at its start
//   a projector of ours    program | container | L | 0x00221AF5 (see container.h)
//   a standalone-player    program | movie (L bytes) | 0xFA123456 | L
//   projector              (both 32-bit little-endian words)
enum class OpenedFileKind {
    Movie,
    Projector,
    StandaloneProjector,
    // Failures, each with its own message.
    Missing,
    Folder,
    Unreadable,
    Empty,
    Unrecognised,        // none of the three forms
    MovieLengthOutside,  // a standalone trailer whose length reaches before the file's start
    NotAMovie,           // a standalone trailer around bytes that are no Flash movie
};

inline constexpr std::uint32_t kStandaloneMovieSignature = 0xFA123456;
inline constexpr std::uint64_t kStandaloneTrailerSize = 8;

struct OpenedFile {
    OpenedFileKind kind = OpenedFileKind::Unrecognised;
    std::uint64_t fileSize = 0;
    // Where the movie lies in the file: all of it for a movie, the part before the
    // trailer for a standalone-player projector; nothing for the other kinds.
    std::uint64_t movieOffset = 0;
    std::uint64_t movieLength = 0;
};

// Examines the file at `path`; nothing is written.
OpenedFile ExamineOpenedFile(const std::string& path);

// The three kinds the player can open.
bool IsOpenable(OpenedFileKind kind);

// A sentence for the user naming `path` and what is wrong with it; empty for the
// openable kinds.
std::string OpenedFileProblem(const std::string& path, OpenedFileKind kind);

// Reads the movie of a Movie or StandaloneProjector file from its place in the file;
// false when it cannot be read completely.
bool ReadOpenedMovie(const std::string& path, const OpenedFile& file, std::string& bytes);
