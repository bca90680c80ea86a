#pragma once
// Reference decodings for the sound tests: MP3 straight through libmpg123, and the
// distance between two runs of samples.
#include <cstdint>
#include <string>
#include <vector>

// Interleaved signed 16-bit samples of plain MP3 frames, as libmpg123 decodes them.
std::vector<int16_t> ReferenceMp3(const std::string& mp3, long* rate = nullptr, int* channels = nullptr);
// Largest absolute difference over the shorter of the two.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b);
