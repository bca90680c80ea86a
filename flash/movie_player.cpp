/*
 * Keeps the host's settings (quality, loop, scale mode, background, transparency, viewport size)
 * whether or not a movie is loaded, and builds a fresh MovieEngine for each load, handing those
 * settings over before it starts. A file is read whole within a size limit. It is recognised as
 * SWF by its bytes, and anything else is decoded as a picture and shown as a one-frame movie.
 * Every other call forwards to the engine when there is one, and otherwise returns 0, false, an
 * empty string or silence.
 */
#include "flash/movie_player.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "flash/display/movie_clip.h"
#include "flash/limits.h"
#include "flash/local_files.h"
#include "flash/movie_engine.h"
#include "flash/sound/mixer.h"
#include "flash/swf/swf_file.h"
#include "images/picture.h"

namespace flash {
namespace {

// "path?query": the query starts at the first '?' after the last '/'.
std::pair<std::string, std::string> SplitQuery(const std::string& pathWithQuery) {
    std::size_t slash = pathWithQuery.rfind('/');
    // Searching from the last slash keeps a '?' in a folder name out of the query. For example,
    // "dir/a?b/movie.swf?x=1" gives path "dir/a?b/movie.swf" and query "x=1".
    std::size_t mark = pathWithQuery.find('?', slash == std::string::npos ? 0 : slash);
    // With no '?' the whole string is the path and the query is empty.
    if (mark == std::string::npos) return {pathWithQuery, {}};
    return {pathWithQuery.substr(0, mark), pathWithQuery.substr(mark + 1)};
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // tellg gives -1 when the size can't be found; that and a file over kMaxMovieBytes are refused
    // before anything is allocated.
    if (size < 0 || std::size_t(size) > limits::kMaxMovieBytes) return false;
    in.seekg(0);
    bytes.resize(std::size_t(size));
    in.read(bytes.data(), size);
    // The stream is false when fewer than size bytes arrived.
    return bool(in);
}

std::span<const uint8_t> AsBytes(const std::string& bytes) {
    // The span points into the string's own buffer and is only good while that string lives
    // unchanged.
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

MoviePlayer::MoviePlayer() = default;
MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::SetCallbacks(MovieCallbacks callbacks) { callbacks_ = std::move(callbacks); }

bool MoviePlayer::LoadMovie(const std::string& pathWithQuery) {
    // The old movie goes first, so any failure below leaves the player with no movie.
    Unload();
    auto [path, query] = SplitQuery(pathWithQuery);
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    // The movie's own address (_url) names the file the way its loads resolve paths.
    std::error_code error;
    // weakly_canonical resolves "." and ".." and the part of the path that exists; if it fails,
    // the plain absolute path is used instead.
    std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    if (error) file = std::filesystem::absolute(path);
    std::unique_ptr<MovieDefinition> movie;
    // The file kind is judged by its bytes, not by its extension.
    if (swf::LooksLikeSwf(AsBytes(bytes))) {
        // What the movie loads comes from its own folder tree.
        LocalFiles files(file.parent_path());
        FileFetcher fetch = [&files](const std::string& url) {
            return files.Read(url, limits::kMaxMovieBytes);
        };
        movie = MovieDefinition::FromSwf(AsBytes(bytes), fetch);
        if (movie) movie->SetUrl(LocalFiles::FileUrl(file));
        // Only SWF movies get a folder tree; the picture path passes none, so its engine reads no
        // files.
        return StartEngine(std::move(movie), query, &files);
    }
    CPicture picture;
    // An unreadable or empty picture fails the load.
    if (!picture.Load(path) || picture.IsEmpty()) return false;
    movie = MovieDefinition::FromRgbPixels(picture.Width(), picture.Height(), picture.Pixels());
    if (movie) movie->SetUrl(LocalFiles::FileUrl(file));
    return StartEngine(std::move(movie), query);
}

bool MoviePlayer::LoadMovieBytes(const std::string& bytes, const std::string& query) {
    Unload();
    auto data = AsBytes(bytes);
    // No LocalFiles and no URL here, so a movie loaded from bytes can't read any files.
    return StartEngine(
        swf::LooksLikeSwf(data) ? MovieDefinition::FromSwf(data) : MovieDefinition::FromPicture(data), query);
}

bool MoviePlayer::StartEngine(std::unique_ptr<MovieDefinition> movie, const std::string& query,
                              const LocalFiles* files) {
    // A null definition leaves engine_ empty, and the old engine was already unloaded by the
    // caller.
    if (!movie) return false;
    engine_ = std::make_unique<MovieEngine>(callbacks_);
    if (files) engine_->SetLocalFiles(*files);
    engine_->SetQuality(quality_);
    engine_->SetLoop(loop_);
    engine_->SetScaleMode(scaleMode_);
    engine_->SetViewportSize(viewportWidth_, viewportHeight_);
    // Re-runs the stored "#RRGGBB" through SetBGColor, which now reaches the new engine.
    if (!bgColour_.empty()) SetBGColor(bgColour_);
    engine_->SetTransparentStage(transparentStage_);
    // Start comes last so the settings above are in place when the first frame runs.
    engine_->Start(std::move(movie), query);
    return true;
}

void MoviePlayer::Unload() { engine_.reset(); }

void MoviePlayer::SetQuality(Quality quality) {
    quality_ = quality;
    if (engine_) engine_->SetQuality(quality);
}

Quality MoviePlayer::GetQuality() const { return engine_ ? engine_->GetQuality() : quality_; }

void MoviePlayer::SetLoop(bool loop) {
    loop_ = loop;
    if (engine_) engine_->SetLoop(loop);
}

bool MoviePlayer::GetLoop() const { return engine_ ? engine_->GetLoop() : loop_; }

void MoviePlayer::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    if (engine_) engine_->SetScaleMode(mode);
}

// Always returns the stored mode, which SetScaleMode keeps in step with the engine.
ScaleMode MoviePlayer::GetScaleMode() const { return scaleMode_; }
int MoviePlayer::FrameNum() const { return engine_ ? engine_->FrameNum() : 0; }

void MoviePlayer::Play() {
    if (engine_) engine_->Play();
}
void MoviePlayer::Stop() {
    if (engine_) engine_->Stop();
}
bool MoviePlayer::IsPlaying() const { return engine_ && engine_->IsPlaying(); }
void MoviePlayer::Back() {
    if (engine_) engine_->Back();
}
void MoviePlayer::Forward() {
    if (engine_) engine_->Forward();
}
void MoviePlayer::Rewind() {
    if (engine_) engine_->Rewind();
}
void MoviePlayer::Zoom(int percent) {
    if (engine_) engine_->Zoom(percent);
}

// Takes only the exact form "#RRGGBB" with hex digits of either case; any other string is ignored
// and the previous colour stays. For example, "#FF8000" gives 0xFF8000, that is red 255, green
// 128, blue 0, alpha 255.
void MoviePlayer::SetBGColor(const std::string& htmlColour) {
    if (htmlColour.size() != 7 || htmlColour[0] != '#') return;
    unsigned value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = htmlColour[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return;
        value = value * 16 + unsigned(digit);
    }
    // Stored so that an engine started later gets the same colour.
    bgColour_ = htmlColour;
    if (engine_)
        engine_->SetBackground(swf::Rgba{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255});
}

void MoviePlayer::SetTransparentStage(bool transparent) {
    transparentStage_ = transparent;
    if (engine_) engine_->SetTransparentStage(transparent);
}

void MoviePlayer::SetVariable(const std::string& name, const std::string& value) {
    if (engine_) engine_->SetVariable(name, value);
}

std::string MoviePlayer::GetVariable(const std::string& name) const {
    return engine_ ? engine_->GetVariable(name) : std::string();
}

bool MoviePlayer::IsLoaded() const { return engine_ != nullptr; }

double MoviePlayer::FrameRate() const {
    if (!engine_) return 0;
    double rate = engine_->Definition().FrameRate();
    // A rate of 0 or less plays at 12 frames per second.
    return rate > 0 ? rate : 12.0;
}

int MoviePlayer::FrameCount() const { return engine_ ? engine_->Definition().Root().FrameCount() : 0; }
// Twips to whole pixels, clamped to 0..kMaxStagePixels and truncated. For example, at 20 twips per
// pixel, 11000 twips give 550.
static int StagePixels(double twips) {
    return int(std::clamp(twips / swf::kTwipsPerPixel, 0.0, double(limits::kMaxStagePixels)));
}
int MoviePlayer::StageWidth() const {
    return engine_ ? StagePixels(engine_->Definition().FrameRect().Width()) : 0;
}
int MoviePlayer::StageHeight() const {
    return engine_ ? StagePixels(engine_->Definition().FrameRect().Height()) : 0;
}
int MoviePlayer::SwfVersion() const { return engine_ ? engine_->Definition().Version() : 0; }
MovieClip* MoviePlayer::Root() { return engine_ ? &engine_->Root() : nullptr; }

void MoviePlayer::AdvanceFrame() {
    if (engine_) engine_->AdvanceFrame();
}

void MoviePlayer::Render(const RenderTarget& target) {
    // The size is kept even with no movie loaded, so the next engine starts with it.
    viewportWidth_ = target.width;
    viewportHeight_ = target.height;
    if (engine_) engine_->Render(target);
}

void MoviePlayer::MixAudio(float* out, std::size_t frames) {
    // The engine adds into the buffer, so it is cleared to silence first.
    std::fill(out, out + 2 * frames, 0.0f);
    if (engine_) engine_->MixAudio(out, frames);
}

void MoviePlayer::MixAudio(int16_t* out, std::size_t frames) {
    // Mixes at most 1024 stereo frames (2048 floats on the stack) at a time, then converts them.
    // For example, 2500 frames go as 1024, 1024 and 452.
    constexpr std::size_t kBlock = 1024;
    float mixed[2 * kBlock];
    while (frames > 0) {
        std::size_t n = std::min(frames, kBlock);
        MixAudio(mixed, n);
        sound::ToInt16(mixed, out, 2 * n);
        out += 2 * n;
        frames -= n;
    }
}

bool MoviePlayer::StreamPlaying() const { return engine_ && engine_->StreamPlaying(); }

void MoviePlayer::SetViewportSize(int width, int height) {
    viewportWidth_ = width;
    viewportHeight_ = height;
    if (engine_) engine_->SetViewportSize(width, height);
}

void MoviePlayer::MouseMove(double x, double y) {
    if (engine_) engine_->MouseMove(x, y);
}
void MoviePlayer::MouseDown(double x, double y, MouseButton button) {
    // Only the left button reaches the engine; right clicks are dropped.
    if (engine_ && button == MouseButton::Left) engine_->MouseDown(x, y);
}
void MoviePlayer::MouseUp(double x, double y, MouseButton button) {
    if (engine_ && button == MouseButton::Left) engine_->MouseUp(x, y);
}
void MoviePlayer::KeyDown(int keyCode, int charCode) {
    if (engine_) engine_->KeyDown(keyCode, charCode);
}
void MoviePlayer::KeyUp(int keyCode, int charCode) {
    if (engine_) engine_->KeyUp(keyCode, charCode);
}
void MoviePlayer::WindowFocusChanged(bool focused) {
    if (engine_) engine_->WindowFocusChanged(focused);
}
void MoviePlayer::TextInput(const std::string& text) {
    if (engine_) engine_->TextInput(text);
}
bool MoviePlayer::PointerOverButton() const { return engine_ && engine_->PointerOverButton(); }
bool MoviePlayer::PointerHidden() const { return engine_ && engine_->PointerHidden(); }

}  // namespace flash
