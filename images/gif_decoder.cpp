#include "images/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "images/image_limits.h"

namespace {

struct MemoryInput {
    ByteView data;
    size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* target, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(std::max(length, 0)), in->data.size() - in->pos);
    std::memcpy(target, in->data.data() + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

class GifFile {
public:
    explicit GifFile(MemoryInput& input) {
        int error = 0;
        gif_ = DGifOpen(&input, ReadFromMemory, &error);
    }
    ~GifFile() {
        if (gif_) DGifCloseFile(gif_, nullptr);
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;
    GifFileType* operator->() { return gif_; }
    GifFileType* Get() { return gif_; }

private:
    GifFileType* gif_ = nullptr;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The logical screen with one opaque flag per pixel; frames are drawn onto it.
class GifCanvas {
public:
    bool Start(int width, int height) {
        if (!PictureSizeAllowed(width, height)) return false;
        width_ = width;
        height_ = height;
        rgb_.assign(static_cast<size_t>(width) * height * 3, 0);
        opaque_.assign(static_cast<size_t>(width) * height, 0);
        return true;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Put(int x, int y, const GifColorType& c) {
        size_t i = static_cast<size_t>(y) * width_ + x;
        rgb_[i * 3] = c.Red;
        rgb_[i * 3 + 1] = c.Green;
        rgb_[i * 3 + 2] = c.Blue;
        opaque_[i] = 1;
    }
    void ClearRect(const Rect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(opaque_.begin() + static_cast<ptrdiff_t>(y) * width_ + r.left, r.right - r.left, 0);
    }
    void SaveTo(GifCanvas& copy) const { copy = *this; }
    bool AnyTransparent() const { return std::find(opaque_.begin(), opaque_.end(), 0) != opaque_.end(); }
    // 255 for each opaque pixel, 0 for each transparent one.
    void EmitAlpha(uint8_t* to) const {
        for (uint8_t o : opaque_) *to++ = o ? 255 : 0;
    }

    // The frame as a picture shows it: transparent pixels black.
    void Emit(uint8_t* to, bool markBlack) const {
        for (size_t i = 0, n = opaque_.size(); i < n; ++i, to += 3) {
            if (!opaque_[i]) {
                to[0] = to[1] = to[2] = 0;
                continue;
            }
            to[0] = rgb_[i * 3];
            to[1] = rgb_[i * 3 + 1];
            to[2] = rgb_[i * 3 + 2];
            if (markBlack && to[0] == 0 && to[1] == 0 && to[2] == 0) to[0] = 1;
        }
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgb_;
    std::vector<uint8_t> opaque_;
};

struct FrameControl {
    int delay = 0;
    int transparent = NO_TRANSPARENT_COLOR;
    int disposal = DISPOSAL_UNSPECIFIED;
};

// Row order of an interlaced image: passes starting at 0, 4, 2, 1 with steps 8, 8, 4, 2.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

class GifDecoder {
public:
    GifDecoder(ByteView data, GifOptions options) : input_{data, 0}, file_(input_), options_(options) {}

    bool Run(DecodedImage& out) {
        if (!file_.Get()) return false;
        GifRecordType record;
        do {
            if (DGifGetRecordType(file_.Get(), &record) == GIF_ERROR) return false;
            if (record == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension()) return false;
            } else if (record == IMAGE_DESC_RECORD_TYPE) {
                if (!ReadImage()) return false;
                if (!options_.allFrames) break;
            }
        } while (record != TERMINATE_RECORD_TYPE);
        if (frameCount_ == 0) return false;
        out.width = canvas_.Width();
        out.height = canvas_.Height();
        out.frameCount = frameCount_;
        out.frames = std::move(frames_);
        out.alpha = std::move(alpha_);
        out.delays.clear();
        if (frameCount_ >= 2) out.delays = std::move(delays_);
        return true;
    }

private:
    bool ReadExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(file_.Get(), &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock gcb;
            if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                pending_.delay = gcb.DelayTime;
                pending_.transparent = gcb.TransparentColor;
                pending_.disposal = gcb.DisposalMode;
            }
        }
        while (block) {
            if (DGifGetExtensionNext(file_.Get(), &block) == GIF_ERROR) return false;
        }
        return true;
    }

    bool StartCanvas(const GifImageDesc& desc) {
        int w = file_->SWidth, h = file_->SHeight;
        if (w <= 0 || h <= 0) {  // no logical screen: the first image sets it
            w = desc.Left + desc.Width;
            h = desc.Top + desc.Height;
        }
        return canvas_.Start(w, h);
    }

    bool ReadImage() {
        if (DGifGetImageDesc(file_.Get()) == GIF_ERROR) return false;
        const GifImageDesc& desc = file_->Image;
        if (desc.Width <= 0 || desc.Height <= 0 || !PictureSizeAllowed(desc.Width, desc.Height)) return false;
        if (frameCount_ == 0 && !StartCanvas(desc)) return false;
        if (frameCount_ + 1 > kMaxPictureFrames ||
            static_cast<int64_t>(frameCount_ + 1) * canvas_.Width() * canvas_.Height() * 3 >
                kMaxAllFramesBytes)
            return false;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : file_->SColorMap;
        if (!map) return false;

        FrameControl control = pending_;
        pending_ = FrameControl{};
        Rect area{desc.Left, desc.Top, std::min(desc.Left + desc.Width, canvas_.Width()),
                  std::min(desc.Top + desc.Height, canvas_.Height())};
        if (control.disposal == DISPOSE_PREVIOUS) canvas_.SaveTo(saved_);

        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        for (int y : RowOrder(desc.Height, desc.Interlace)) {
            if (DGifGetLine(file_.Get(), line.data(), desc.Width) == GIF_ERROR) return false;
            int cy = desc.Top + y;
            if (cy >= area.bottom) continue;
            for (int x = 0; desc.Left + x < area.right; ++x) {
                int index = line[x];
                if (index == control.transparent) continue;
                static const GifColorType kBlack{0, 0, 0};
                canvas_.Put(desc.Left + x, cy, index < map->ColorCount ? map->Colors[index] : kBlack);
            }
        }
        AppendFrame(control.delay);

        if (control.disposal == DISPOSE_BACKGROUND && area.left < area.right && area.top < area.bottom)
            canvas_.ClearRect(area);
        else if (control.disposal == DISPOSE_PREVIOUS)
            canvas_ = saved_;
        return true;
    }

    void AppendFrame(int delay) {
        size_t frameBytes = static_cast<size_t>(canvas_.Width()) * canvas_.Height() * 3;
        frames_.resize(frames_.size() + frameBytes);
        canvas_.Emit(frames_.data() + frames_.size() - frameBytes, options_.markBlack);
        size_t pixels = frameBytes / 3;
        if (options_.keepAlpha && (!alpha_.empty() || canvas_.AnyTransparent())) {
            alpha_.resize(pixels * frameCount_, 255);  // the frames before were wholly opaque
            alpha_.resize(alpha_.size() + pixels);
            canvas_.EmitAlpha(alpha_.data() + alpha_.size() - pixels);
        }
        delays_.push_back(delay);
        ++frameCount_;
    }

    MemoryInput input_;
    GifFile file_;
    GifOptions options_;
    GifCanvas canvas_;
    GifCanvas saved_;
    FrameControl pending_;
    std::vector<uint8_t> frames_;
    std::vector<int32_t> delays_;
    std::vector<uint8_t> alpha_;
    int frameCount_ = 0;
};

}  // namespace

bool HasGifSignature(ByteView data) {
    return data.size() >= 6 &&
           (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

bool DecodeGif(ByteView data, DecodedImage& out, GifOptions options) {
    out = DecodedImage{};
    if (!HasGifSignature(data)) return false;
    GifDecoder decoder(data, options);
    if (decoder.Run(out)) return true;
    out = DecodedImage{};
    return false;
}

bool GifSize(ByteView data, int& width, int& height) {
    if (!HasGifSignature(data) || data.size() < 10) return false;
    width = data[6] | (data[7] << 8);
    height = data[8] | (data[9] << 8);
    return width > 0 && height > 0;
}
