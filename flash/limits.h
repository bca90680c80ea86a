#pragma once
// Caps on what a movie may ask of the engine. Movies are outside input: every
// count, size and depth of work below is bounded by one of these.
#include <cstddef>
#include <cstdint>

namespace flash::limits {

// Decompressed size of a CWS/ZWS movie, whatever its header announces.
inline constexpr std::size_t kMaxMovieBytes = 128u * 1024 * 1024;
// Pixels of one bitmap character (width * height).
inline constexpr std::size_t kMaxBitmapPixels = 16u * 1024 * 1024;
// Decompressed bytes of one bitmap's zlib data.
inline constexpr std::size_t kMaxBitmapBytes = 4 * kMaxBitmapPixels + 1024;
// Frames of one timeline (the header's count is 16-bit; sprites share the cap).
inline constexpr int kMaxFrames = 65535;
// Tags of one movie, nested sprites included.
inline constexpr std::size_t kMaxTags = 4u * 1024 * 1024;
// Edges of one shape, glyph or morph.
inline constexpr std::size_t kMaxShapeEdges = 1u * 1024 * 1024;
// Style entries per style array of a shape.
inline constexpr std::size_t kMaxStyles = 65535;
// Glyphs of one font.
inline constexpr std::size_t kMaxGlyphs = 65535;
// Display objects alive at once in the whole movie.
inline constexpr std::size_t kMaxDisplayObjects = 100000;
// Nesting of clips within clips (placing, advancing, rendering, hit testing).
inline constexpr int kMaxDisplayDepth = 64;
// Libraries a movie imports characters from (ImportAssets), and how deep libraries
// import from further libraries: at most 8 + 8 * 8 files read for one movie.
inline constexpr std::size_t kMaxImportedLibraries = 8;
inline constexpr int kMaxImportDepth = 2;
// Movies that scripts load (loadMovie, loadMovieNum) over a run, their bytes together,
// and loads asked for in one frame.
inline constexpr std::size_t kMaxLoadedMovies = 256;
inline constexpr std::size_t kMaxLoadedMovieBytes = 512u * 1024 * 1024;
inline constexpr std::size_t kMaxPendingLoads = 64;
// Action blocks and events run after one frame, including those queued by scripts.
inline constexpr std::size_t kMaxQueuedActionsPerFrame = 20000;
// Frame scripts run from inside other scripts (ActionCall), nested.
inline constexpr int kMaxNestedFrameCalls = 32;
// Frames replayed to rebuild a timeline on one goto are bounded by kMaxFrames;
// gotos issued by scripts in one frame are bounded here.
inline constexpr std::size_t kMaxGotosPerFrame = 10000;
// Bytes of colour-transformed bitmap copies made while drawing one frame.
inline constexpr std::size_t kMaxTransformedBitmapBytes = 256u * 1024 * 1024;
// Zoom factor range (1.0 = the whole movie).
inline constexpr double kMinZoom = 1.0 / 1000.0;
inline constexpr double kMaxZoom = 1000.0;
// Memory the LZMA decoder of a ZWS movie may use.
inline constexpr std::uint64_t kMaxLzmaDecoderMemory = 256u * 1024 * 1024;
// Largest stage side in pixels reported to the host (headers may claim more).
inline constexpr int kMaxStagePixels = 8192;

}  // namespace flash::limits
