// MP3 frames through libmpg123, fed from memory and read as signed 16-bit samples.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "flash/sound/decoders.h"

namespace flash::sound {

namespace {

// Lets a unique_ptr own an mpg123 handle, so every early return in DecodeMp3 releases it through
// mpg123_delete.
struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// Returns a decoder in feed mode, or null when the handle cannot be created or opened.
Handle OpenFeed() {
    static std::once_flag initialised;
    // call_once runs the library-wide mpg123_init a single time, even when several threads decode
    // at once.
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) return nullptr;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing every format, then allowing only signed 16-bit at each supported rate, fixes the
    // layout that DecodeMp3 copies as int16_t pairs.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK) return nullptr;
    return handle;
}

}  // namespace

void DecodeMp3(std::span<const uint8_t> data, std::size_t maxFrames, PcmSound& out) {
    if (data.empty()) return;
    Handle handle = OpenFeed();
    if (!handle) return;
    // The whole input is fed in one call, and the loop below drains it.
    if (mpg123_feed(handle.get(), data.data(), data.size()) != MPG123_OK) return;
    bool formatKnown = false;
    // With maxFrames 1000 in stereo, the limit becomes min(kMaxSoundValues, 2000); maxFrames 0
    // keeps only the global cap.
    std::size_t limit = kMaxSoundValues;
    unsigned char buffer[16384];
    for (;;) {
        std::size_t done = 0;
        int result = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            // Only the first format is recorded.
            if (formatKnown && (channels != out.channels || rate != out.rate))
                break;  // a changed stream ends
            if (!formatKnown) {
                out.rate = int(rate);
                out.channels = channels;
                formatKnown = true;
                if (maxFrames != 0) limit = std::min(limit, maxFrames * std::size_t(channels));
            }
            continue;
        }
        if (formatKnown && done > 0) {
            // Bytes are halved to values and clipped to the room left: with a limit of 2000, 1990
            // values stored and 100 bytes read, 10 are copied. The inner min keeps the subtraction
            // from wrapping.
            std::size_t values = std::min(done / 2, limit - std::min(limit, out.samples.size()));
            const unsigned char* from = buffer;
            for (std::size_t i = 0; i < values; ++i, from += 2) {
                int16_t value;
                std::memcpy(&value, from, 2);
                out.samples.push_back(value);
            }
            if (out.samples.size() >= limit) break;
        }
        if (result != MPG123_OK) break;  // needs more data (the end), or an error
    }
    // A stream cut in the middle of a frame leaves whole frames only.
    if (out.channels > 0)
        out.samples.resize(out.samples.size() - out.samples.size() % std::size_t(out.channels));
}

}  // namespace flash::sound
