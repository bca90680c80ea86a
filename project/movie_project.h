#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "project/project_file_content.h"

// The stage size, frame rate and frame count from a movie's bytes ("FWS" or "CWS");
// false when the header cannot be read (an "ZWS" movie among them).
bool MeasureMovieBytes(std::span<const std::uint8_t> movie, int& width, int& height, double& frameRate,
                       int& frameCount);

// A project of one movie with the default settings: the movie, stored under
// `movieFileName`, is the only playlist item, so the window takes its stage size, and
// the window is titled `title`.
ProjectFileContent MovieProject(const std::string& title, const std::string& movieFileName,
                                std::string movieBytes);

// The name under which the movie of the file at `path` is stored: its file name when
// that is a movie's, else the file name with the extension "swf".
std::string MovieFileNameFor(const std::string& path);
