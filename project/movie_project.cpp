/*
 * Turns a movie file into a one-item project. MeasureMovieBytes reads the stage size, frame rate
 * and frame count from the SWF header, inflating only the start of a zlib body. MovieProject
 * stores the movie with those figures as the single playlist item, and MovieFileNameFor picks the
 * name it is stored under.
 */
#include "project/movie_project.h"

#include <vector>

#include "project/movie_item.h"
#include "util/bounded_inflate.h"
#include "util/path_text.h"
#include "util/swf_header.h"

namespace {

// The frame header fits in this many bytes of the body: a RECT of at most 17 bytes,
// then four bytes of rate and count.
constexpr std::uint64_t kFrameHeaderBytes = 32;
constexpr int kTwipsPerPixel = 20;

}  // namespace

bool MeasureMovieBytes(std::span<const std::uint8_t> movie, int& width, int& height, double& frameRate,
                       int& frameCount) {
    SwfHeader header;
    if (!ReadSwfSignature(movie, header)) return false;
    std::span<const std::uint8_t> body = movie.subspan(kSwfSignatureBytes);
    std::vector<std::uint8_t> inflated;
    if (header.compression == SwfCompression::Lzma) return false;
    if (header.compression == SwfCompression::Zlib) {
        // fileLength covers the whole file, signature included, so the body is what remains; a
        // length no larger than the signature gives 0.
        std::uint64_t announced =
            header.fileLength > kSwfSignatureBytes ? header.fileLength - kSwfSignatureBytes : 0;
        InflateStatus status = InflateBounded(body, announced, kFrameHeaderBytes, inflated);
        if (status != InflateStatus::Complete && status != InflateStatus::Full) return false;
        body = inflated;
    }
    if (!ReadSwfFrameHeader(body, header)) return false;
    // The RECT is in twips: xMin 0 and xMax 11000 give 550 pixels.
    width = (header.frameSize.xMax - header.frameSize.xMin) / kTwipsPerPixel;
    height = (header.frameSize.yMax - header.frameSize.yMin) / kTwipsPerPixel;
    frameRate = header.frameRate;
    frameCount = header.frameCount;
    return true;
}

ProjectFileContent MovieProject(const std::string& title, const std::string& movieFileName,
                                std::string movieBytes) {
    ProjectFileContent content;
    content.options.windowTitle = title;
    ProjectFileItem item;
    item.name = WithoutExtension(movieFileName);
    item.path = movieFileName;
    double frameRate = 0;
    int frameCount = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(movieBytes.data());
    // The span points into movieBytes, so measuring must come before the move below. On failure
    // the item keeps width, height and duration at 0, because the outputs are only assigned once
    // every header check has passed.
    if (MeasureMovieBytes(std::span(data, movieBytes.size()), item.width, item.height, frameRate, frameCount))
        item.duration = MovieDuration(frameRate, frameCount);
    item.bytes = std::move(movieBytes);
    content.items.push_back(std::move(item));
    return content;
}

std::string MovieFileNameFor(const std::string& path) {
    std::string name = FileNameOf(path);
    if (IsMovieFile(name)) return name;
    return WithoutExtension(name) + ".swf";
}
