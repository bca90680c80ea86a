#pragma once
#include <string>

// Writes an uncompressed copy of a Flash movie: a zlib-compressed movie ("CWS") is
// inflated into an "FWS" movie with the same 8-byte header; its decompressed size is
// bounded by the total length the header announces. A movie whose data does not
// decompress, and any other file, is copied unchanged. Memory stays bounded by a fixed
// amount whatever the movie's size. On failure the destination is deleted.
bool DecompressFlashMovie(const std::string& source, const std::string& destination);

// Reads the stage size, frame rate and frame count of a movie (compressed or not),
// using folder + "/temp.swf" as a scratch copy (deleted again). Succeeds when at least
// one byte could be read; bytes missing from a short file count as zero.
bool ReadFlashMovieHeader(const std::string& movie, const std::string& folder, double& frameRate,
                          int& frameCount, int& width, int& height);

// The same, from the first bytes of an uncompressed movie (at most 100 are used;
// missing bytes count as zero).
void ParseFlashMovieHeader(const unsigned char* bytes, std::size_t count, double& frameRate, int& frameCount,
                           int& width, int& height);
