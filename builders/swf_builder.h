#pragma once
// Writes SWF movies from readable calls, for tests, benchmarks and the demo:
//
//   swfbuild::SwfBuilder swf(6, 200, 100, 12);
//   swfbuild::ShapeBuilder box;
//   box.Rect(0, 0, 50, 50, box.AddFill(swfbuild::FillStyle::Solid({255, 0, 0})));
//   uint16_t id = swf.DefineShape(box);
//   swf.Place(id, 1, swfbuild::Matrix::Translate(10, 10));
//   swf.ShowFrame();
//   std::string movie = swf.Bytes(swfbuild::Compression::Zlib);
//
// The builder only knows the file format; it never asks the engine anything. The
// frame count in the header is the number of ShowFrame calls. Action bodies are raw
// action bytes (from the action assembler); the builder adds the closing ActionEnd.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builders/swf_font.h"
#include "builders/swf_records.h"
#include "builders/swf_shape.h"
#include "builders/swf_sound.h"
#include "builders/swf_writer.h"

namespace swfbuild {

using ActionBytes = std::vector<uint8_t>;

enum class Compression { None, Zlib, Lzma };  // "FWS", "CWS", "ZWS"

// Pixel formats of DefineBitsLossless/2: a colour table of up to 256 entries with
// 8-bit indices, 15-bit RGB (DefineBitsLossless only), or 32-bit pixels.
enum class LosslessFormat : uint8_t { Colormapped8 = 3, Rgb15 = 4, Argb32 = 5 };

enum class TagCode : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JPEGTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJPEG2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJPEG3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineFont2 = 48,
    ExportAssets = 56,
    DoInitAction = 59,
    FileAttributes = 69,
    PlaceObject3 = 70,
    DefineFont3 = 75,
    DefineShape4 = 83,
    StartSound2 = 89,
    DefineBitsJPEG4 = 90,
};

// A zlib stream of `data`, as bitmap tags and "CWS" files hold it.
std::string ZlibCompress(std::string_view data);

// Clip event flags of PlaceObject2/3 clip actions, as the bytes are written.
enum ClipEvent : uint32_t {
    kClipLoad = 0x01,
    kClipEnterFrame = 0x02,
    kClipUnload = 0x04,
    kClipMouseMove = 0x08,
    kClipMouseDown = 0x10,
    kClipMouseUp = 0x20,
    kClipKeyDown = 0x40,
    kClipKeyUp = 0x80,
    kClipData = 0x100,
    kClipInitialize = 0x200,
    kClipPress = 0x400,
    kClipRelease = 0x800,
    kClipReleaseOutside = 0x1000,
    kClipRollOver = 0x2000,
    kClipRollOut = 0x4000,
    kClipDragOver = 0x8000,
    kClipDragOut = 0x10000,
    kClipKeyPress = 0x20000,
    kClipConstruct = 0x40000,
};

struct ClipAction {
    uint32_t events = 0;  // ClipEvent flags
    uint8_t keyCode = 0;  // with kClipKeyPress
    ActionBytes actions;
};

// A filter of a PlaceObject3 filter list. Amounts in pixels, angles in radians; the
// fields a kind does not use are not written.
struct FilterRecord {
    enum Kind : uint8_t {
        kDropShadow = 0,
        kBlur = 1,
        kGlow = 2,
        kBevel = 3,
        kGradientGlow = 4,
        kConvolution = 5,
        kColorMatrix = 6,
        kGradientBevel = 7,
    };
    Kind kind = kBlur;
    Rgba colour;     // shadow, glow or bevel shadow colour
    Rgba highlight;  // bevel highlight
    double blurX = 4, blurY = 4;
    double angle = 0.785398, distance = 4;
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    std::vector<std::pair<uint8_t, Rgba>> gradient;  // gradient glow and bevel: ratio, colour
    int matrixX = 0, matrixY = 0;                    // convolution
    float divisor = 1, bias = 0;
    std::vector<float> matrix;  // convolution cells, or the 20 colour matrix entries
    Rgba defaultColour;
    bool clamp = true, preserveAlpha = false;
};

// PlaceObject2 (or PlaceObject3 when a PlaceObject3 field is set or `version3` is true).
struct PlaceObject {
    uint16_t depth = 1;
    std::optional<uint16_t> character;  // set: a new character (or replacing with move)
    bool move = false;                  // change what is at `depth`
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::vector<ClipAction> clipActions;
    // PlaceObject3 fields.
    bool version3 = false;
    std::optional<std::string> className;
    std::optional<uint8_t> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::vector<FilterRecord> filters;
    std::optional<Rgba> opaqueBackground;
};

// Button record states.
enum ButtonState : uint8_t { kUp = 1, kOver = 2, kDown = 4, kHit = 8 };

struct ButtonRecord {
    uint8_t states = kUp | kOver | kDown | kHit;
    uint16_t character = 0;
    uint16_t depth = 1;
    Matrix matrix;
    ColorTransform cxform;  // DefineButton2 only
};

// DefineButton2 conditions, as the two condition bytes read (first byte high).
enum ButtonCondition : uint16_t {
    kIdleToOverDown = 0x8000,
    kOutDownToIdle = 0x4000,
    kOutDownToOverDown = 0x2000,
    kOverDownToOutDown = 0x1000,
    kOverDownToOverUp = 0x0800,  // on (release)
    kOverUpToOverDown = 0x0400,  // on (press)
    kOverUpToIdle = 0x0200,      // on (rollOut)
    kIdleToOverUp = 0x0100,      // on (rollOver)
    kOverDownToIdle = 0x0001,
};
// on (keyPress KEY): the key code (ASCII, or 1..19 for special keys) in bits 1..7.
constexpr uint16_t KeyPressCondition(uint8_t key) { return static_cast<uint16_t>((key & 0x7F) << 1); }

struct ButtonAction {
    uint16_t conditions = kOverDownToOverUp;
    ActionBytes actions;
};

// A run of text in DefineText: glyphs of `font` for each character of `text`,
// advanced by the glyph advances scaled to `height` pixels, baseline at (x, y).
struct TextRun {
    uint16_t font = 0;
    double height = 20;
    Rgba colour;
    double x = 0, y = 20;
    std::string text;
};

// The tags that a timeline holds (the movie's or a sprite's): frames and the
// display-list and action tags.
class TimelineBuilder {
public:
    explicit TimelineBuilder(int swfVersion) : version_(swfVersion) {}

    void ShowFrame();
    void FrameLabel(const std::string& name, bool anchor = false);
    void Place(uint16_t character, uint16_t depth, const Matrix& matrix = {});
    void Place(const PlaceObject& place);
    // The first PlaceObject tag: character, depth, matrix, optional colour transform.
    void PlaceObject1(uint16_t character, uint16_t depth, const Matrix& matrix = {},
                      const std::optional<ColorTransform>& cxform = std::nullopt);
    void Move(uint16_t depth, const Matrix& matrix);
    void RemoveObject(uint16_t character, uint16_t depth);
    void Remove(uint16_t depth);  // RemoveObject2
    void DoAction(const ActionBytes& actions);
    void StartSound(uint16_t sound, const SoundInfo& info = {});
    void StartSound2(const std::string& className, const SoundInfo& info = {});
    // The timeline's stream: its format and samples per block (latency seek for MP3).
    void SoundStreamHead(const SoundFormat& format, uint16_t samplesPerBlock, int16_t latencySeek = 0,
                         bool head2 = true);
    void SoundStreamBlock(const std::string& body);
    // Any tag, written as given (for unusual or damaged input).
    void Tag(uint16_t code, std::string_view body, bool longHeader = false);
    void Tag(TagCode code, std::string_view body, bool longHeader = false) {
        Tag(static_cast<uint16_t>(code), body, longHeader);
    }

    int FrameCount() const { return frames_; }
    int Version() const { return version_; }
    const std::string& TagBytes() const { return tags_.Data(); }

protected:
    int version_;
    int frames_ = 0;
    SwfWriter tags_;
};

class SpriteBuilder : public TimelineBuilder {
public:
    using TimelineBuilder::TimelineBuilder;
};

class SwfBuilder : public TimelineBuilder {
public:
    SwfBuilder(int version = 8, double widthPx = 550, double heightPx = 400, double fps = 24);

    SpriteBuilder Sprite() const { return SpriteBuilder(version_); }
    // The next free character id (definitions take ids from 1 upwards).
    uint16_t NextId() const { return nextId_; }
    // Takes the next character id for a definition written with Tag().
    uint16_t ReserveId() { return nextId_++; }

    void FileAttributes(uint32_t flags = 0);
    void SetBackgroundColor(Rgba colour);

    // Definitions; each returns its character id.
    uint16_t DefineShape(const ShapeBuilder& shape, int shapeVersion = 3);
    // withAlpha writes DefineBitsLossless2, whose colours are stored premultiplied.
    uint16_t DefineBitsLossless(const Picture& picture, bool withAlpha,
                                LosslessFormat format = LosslessFormat::Argb32);
    uint16_t DefineBitsJpeg2(const Picture& picture, int quality = 95);
    uint16_t DefineBitsJpeg3(const Picture& picture, int quality = 95);
    // DefineBitsJPEG2, 3 or 4 (by `version`) holding `imageData` as given (JPEG, PNG
    // or GIF bytes, or damaged ones) and, from version 3, `alphaData` as given (the
    // zlib plane of one opacity byte per pixel); version 4 adds `deblocking`.
    uint16_t DefineBitsJpegData(int version, std::string_view imageData, std::string_view alphaData = {},
                                uint16_t deblocking = 0);
    // JPEGTables (once per movie) plus an abbreviated DefineBits image.
    uint16_t DefineBits(const Picture& picture, int quality = 95);
    // fontVersion 1: DefineFont (glyph indices only); 2: DefineFont2; 3: DefineFont3.
    uint16_t DefineFont(const Font& font, int fontVersion = 2);
    // textVersion 1: DefineText (RGB colours); 2: DefineText2 (RGBA).
    uint16_t DefineText(const std::vector<TextRun>& runs, int textVersion = 1, const Matrix& matrix = {});
    uint16_t DefineButton(const std::vector<ButtonRecord>& records, const ActionBytes& onRelease = {});
    uint16_t DefineButton2(const std::vector<ButtonRecord>& records, const std::vector<ButtonAction>& actions,
                           bool trackAsMenu = false);
    uint16_t DefineSprite(const SpriteBuilder& sprite);
    // A read-only dynamic text field bound to `variable`, without an embedded font,
    // framed black on white when `border` is set.
    uint16_t DefineEditText(const std::string& variable, const std::string& initialText, double width,
                            double height, Rgba colour = {0, 0, 0, 255}, bool border = false);
    void ExportAssets(uint16_t character, const std::string& name);
    // data: the samples in the format's encoding (for MP3 without the seek count,
    // which is written here).
    uint16_t DefineSound(const SoundFormat& format, uint32_t sampleCount, const std::string& data,
                         int16_t mp3SeekSamples = 0);
    // Sounds of a button's transitions: roll out, roll over, press, release (id 0: none).
    void DefineButtonSound(uint16_t button, const uint16_t sounds[4], const SoundInfo infos[4]);
    void DoInitAction(uint16_t sprite, const ActionBytes& actions);

    // The whole file.
    std::string Bytes(Compression compression = Compression::None) const;
    void Save(const std::string& path, Compression compression = Compression::None) const;

private:
    double width_, height_, fps_;
    uint16_t nextId_ = 1;
    bool jpegTablesWritten_ = false;
    struct FontInfo {
        uint16_t id;
        Font font;
        int version;
    };
    std::vector<FontInfo> fonts_;
};

}  // namespace swfbuild
