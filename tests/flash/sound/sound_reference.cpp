/*
 * Decodes a whole in-memory MP3 through libmpg123's feed interface into interleaved signed 16-bit
 * samples. It also reports the stream's rate and channel count, and measures the largest sample
 * difference between two decodings.
 */
#include "tests/flash/sound/sound_reference.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::vector<int16_t> ReferenceMp3(const std::string& mp3, long* rate, int* channels) {
    std::vector<int16_t> out;
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing all formats and then allowing only signed 16-bit at these rates means every decoded
    // byte block can be copied straight into int16_t.
    mpg123_format_none(handle);
    for (long r : {11025L, 22050L, 44100L, 8000L, 12000L, 16000L, 24000L, 32000L, 48000L})
        mpg123_format(handle, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size());
    unsigned char buffer[8192];
    for (;;) {
        size_t done = 0;
        int result = mpg123_read(handle, buffer, sizeof buffer, &done);
        if (result == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0, e = 0;
            mpg123_getformat(handle, &r, &c, &e);
            if (rate) *rate = r;
            if (channels) *channels = c;
            // A format change delivers no samples, so reading simply resumes.
            continue;
        }
        std::size_t old = out.size();
        // done counts bytes, so halving gives whole samples; an odd trailing byte is dropped.
        out.resize(old + done / 2);
        std::memcpy(out.data() + old, buffer, done / 2 * 2);
        // Any result other than OK ends the loop, but the samples from that same call are kept
        // first, so the last block is not lost when the feed runs out.
        if (result != MPG123_OK) break;
    }
    mpg123_delete(handle);
    return out;
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}
