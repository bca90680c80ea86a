/*
 * Builds a movie's definition from SWF bytes or from a single picture, and answers lookups on it
 * afterwards. FromSwf reads the header, moves the file bytes into the definition, and has a Reader
 * walk the root tag stream. Control tags become frame ops, action blocks, labels and sounds on the
 * timeline being read. Definition tags on the root fill the dictionary, sounds and exports, and
 * DefineSprite recurses into the sprite's own stream. ImportAssets fetches another movie through
 * the FileFetcher and parses it one import level deeper; Resolve later follows the ids recorded in
 * imports_ into that library.
 */
#include "flash/movie_definition.h"

#include <algorithm>

#include "flash/characters/bitmap.h"
#include "flash/characters/button.h"
#include "flash/characters/edit_text.h"
#include "flash/characters/font.h"
#include "flash/characters/morph_shape.h"
#include "flash/characters/shape.h"
#include "flash/characters/sprite.h"
#include "flash/characters/text.h"
#include "flash/limits.h"
#include "flash/swf/tag_reader.h"
#include "util/text_case.h"

namespace flash {

// Reads the tag stream into the definition: characters into the dictionary,
// control tags into the frames of the timeline they belong to.
class MovieDefinition::Reader {
public:
    // importDepth counts the imports that led to this movie: the first read starts at 0, and each
    // library is read one level deeper.
    Reader(MovieDefinition& movie, const FileFetcher& fetch, int importDepth)
        : movie_(movie), fetch_(fetch), importDepth_(importDepth) {}

    // Tags collect in a pending frame until ShowFrame pushes it. Only a root timeline passes other
    // tags to Define, so definition tags inside a sprite's stream are skipped. Reading stops once
    // the tag count or this timeline's frame count reaches its limit.
    void ReadTimeline(std::span<const uint8_t> stream, Timeline& timeline, bool root, int declaredFrames) {
        swf::TagReader tags(stream);
        Frame frame;
        while (auto tag = tags.Next()) {
            // tagCount_ belongs to the Reader, so it counts the tags of the root and of every
            // sprite read through it against one limit for the whole file.
            if (++tagCount_ > limits::kMaxTags) break;
            if (timeline.frames.size() >= std::size_t(limits::kMaxFrames)) break;
            switch (tag->Code()) {
            case swf::TagCode::ShowFrame:
                timeline.frames.push_back(std::move(frame));
                frame = Frame{};
                continue;
            case swf::TagCode::PlaceObject:
            case swf::TagCode::PlaceObject2:
            case swf::TagCode::PlaceObject3: {
                // Maps the three place tags to record versions 1, 2 and 3; ReadPlaceObject also
                // receives the movie's SWF version.
                int version = tag->Code() == swf::TagCode::PlaceObject    ? 1
                              : tag->Code() == swf::TagCode::PlaceObject2 ? 2
                                                                          : 3;
                if (auto place = swf::ReadPlaceObject(tag->body, version, movie_.Version()))
                    frame.ops.push_back({FrameOp::Kind::Place, std::move(*place)});
                break;
            }
            case swf::TagCode::RemoveObject:
            case swf::TagCode::RemoveObject2:
                if (auto depth =
                        swf::ReadRemoveObject(tag->body, tag->Code() == swf::TagCode::RemoveObject ? 1 : 2)) {
                    // Only the depth is filled in; the op's other place fields keep their
                    // defaults.
                    FrameOp op{FrameOp::Kind::Remove, {}};
                    op.place.depth = *depth;
                    frame.ops.push_back(std::move(op));
                }
                break;
            case swf::TagCode::DoAction:
                frame.actions.push_back(tag->body);
                // Pairs each action block with the number of display-list ops read before it in
                // the same frame.
                frame.actionOpCounts.push_back(frame.ops.size());
                break;
            case swf::TagCode::DoInitAction: {
                swf::SwfReader in(tag->body);
                uint16_t sprite = in.U16();
                // The first 16 bits name the sprite, and the rest of the body is the code. A body
                // too short for the id drops the tag.
                if (in) frame.initActions.push_back({sprite, in.Rest()});
                break;
            }
            case swf::TagCode::StartSound:
            case swf::TagCode::StartSound2: {
                swf::SwfReader in(tag->body);
                SoundStart start;
                if (tag->Code() == swf::TagCode::StartSound)
                    start.soundId = in.U16();
                else
                    start.className = in.String();
                if (in && ReadSoundInfo(in, start.info))
                    movie_.frameSounds_[{&timeline, int(timeline.frames.size())}].push_back(std::move(start));
                break;
            }
            case swf::TagCode::SoundStreamHead:
            case swf::TagCode::SoundStreamHead2:
                // Only the first stream head a timeline gives is kept; later heads and unreadable
                // ones change nothing.
                if (!movie_.streams_.count(&timeline))
                    if (auto stream = StreamSound::ReadHead(tag->body))
                        movie_.streams_.emplace(&timeline, std::move(stream));
                break;
            case swf::TagCode::SoundStreamBlock: {
                auto it = movie_.streams_.find(&timeline);
                // Blocks that arrive before any head are dropped. Each block is filed under the
                // index of the frame being built.
                if (it != movie_.streams_.end()) it->second->AddBlock(int(timeline.frames.size()), tag->body);
                break;
            }
            case swf::TagCode::FrameLabel: {
                swf::SwfReader in(tag->body);
                std::string name = in.String();
                // The label names the frame being built, so a label before the first ShowFrame
                // marks frame 0.
                if (in) timeline.labels.push_back({name, int(timeline.frames.size())});
                break;
            }
            default:
                if (root) {
                    // Records where the definition falls. A DefineShape read after two
                    // PlaceObjects, with three frames already shown, records {3, 2}.
                    definingAt_ = {int(timeline.frames.size()), int(frame.ops.size())};
                    Define(*tag);
                }
                break;
            }
        }
        // Sounds, stream blocks and labels alone do not make a trailing frame count as content.
        bool frameHasContent = !frame.ops.empty() || !frame.actions.empty() || !frame.initActions.empty();
        // True only for a sprite that declares no frames and whose stream yields neither a shown
        // frame nor pending content. It is set before the padding below, which still gives that
        // sprite one frame.
        timeline.declaresNoFrames =
            !root && declaredFrames == 0 && timeline.frames.empty() && !frameHasContent;
        if (frameHasContent && timeline.frames.size() < std::size_t(limits::kMaxFrames))
            timeline.frames.push_back(std::move(frame));
        // Pads the timeline to its declared count, with at least one frame: a declared 5 with 3
        // frames read adds 2 empty frames. A longer timeline is never cut.
        std::size_t wanted = std::size_t(std::clamp(declaredFrames, 1, limits::kMaxFrames));
        if (timeline.frames.size() < wanted) timeline.frames.resize(wanted);
    }

private:
    template <typename T>
    void Add(std::unique_ptr<T> character) {
        // A read that produced nothing leaves the dictionary unchanged.
        if (!character) return;
        uint16_t id = character->Id();
        // The first definition of an id stays.
        if (movie_.dictionary_.emplace(id, std::move(character)).second) movie_.definedAt_[id] = definingAt_;
    }

    // Called only for root-timeline tags, with definingAt_ already set for the tag. Each character
    // tag goes through Add, which ignores a null result.
    void Define(const swf::Tag& tag) {
        using swf::TagCode;
        switch (tag.Code()) {
        case TagCode::SetBackgroundColor: {
            swf::SwfReader in(tag.body);
            auto colour = swf::ReadRgb(in);
            if (in && !movie_.background_) movie_.background_ = colour;  // the first colour holds
            break;
        }
        case TagCode::FileAttributes:
            // Only the lowest bit of the first byte is read, and an empty body clears the flag. A
            // later FileAttributes tag overwrites an earlier one.
            movie_.usesNetwork_ = !tag.body.empty() && (tag.body[0] & 0x01) != 0;
            break;
        case TagCode::DefineShape: Add(ReadShape(tag.body, 1)); break;
        case TagCode::DefineShape2: Add(ReadShape(tag.body, 2)); break;
        case TagCode::DefineShape3: Add(ReadShape(tag.body, 3)); break;
        case TagCode::DefineShape4: Add(ReadShape(tag.body, 4)); break;
        case TagCode::DefineMorphShape: Add(ReadMorphShape(tag.body, 1)); break;
        case TagCode::DefineMorphShape2: Add(ReadMorphShape(tag.body, 2)); break;
        // Kept as a span for the DefineBits tags that follow. A later JpegTables replaces it, and
        // a DefineBits read before any gets an empty span.
        case TagCode::JpegTables: jpegTables_ = tag.body; break;
        case TagCode::DefineBits: Add(ReadDefineBits(tag.body, jpegTables_)); break;
        case TagCode::DefineBitsJpeg2: Add(ReadDefineBitsJpeg(tag.body, 2)); break;
        case TagCode::DefineBitsJpeg3: Add(ReadDefineBitsJpeg(tag.body, 3)); break;
        case TagCode::DefineBitsJpeg4: Add(ReadDefineBitsJpeg(tag.body, 4)); break;
        case TagCode::DefineBitsLossless: Add(ReadDefineBitsLossless(tag.body, 1)); break;
        case TagCode::DefineBitsLossless2: Add(ReadDefineBitsLossless(tag.body, 2)); break;
        case TagCode::DefineFont: Add(ReadDefineFont(tag.body)); break;
        case TagCode::DefineFont2: Add(ReadDefineFont2(tag.body, 2)); break;
        case TagCode::DefineFont3: Add(ReadDefineFont2(tag.body, 3)); break;
        case TagCode::DefineText: Add(ReadDefineText(tag.body, 1)); break;
        case TagCode::DefineText2: Add(ReadDefineText(tag.body, 2)); break;
        case TagCode::DefineEditText: Add(ReadDefineEditText(tag.body)); break;
        case TagCode::CsmTextSettings: {
            // Settings reach only an edit text that is already defined. A tag naming an unknown
            // id, or a character of another kind, is ignored.
            auto it = movie_.dictionary_.find(CsmTextSettingsTarget(tag.body));
            if (it != movie_.dictionary_.end() && it->second->Kind() == CharacterKind::EditText)
                ApplyCsmTextSettings(tag.body, static_cast<EditTextDefinition&>(*it->second));
            break;
        }
        case TagCode::DefineButton: Add(ReadDefineButton(tag.body, 1)); break;
        case TagCode::DefineButton2: Add(ReadDefineButton(tag.body, 2)); break;
        case TagCode::DefineButtonCxform: {
            // The same rule as CsmTextSettings, for buttons: the target must already be defined
            // and be a button.
            auto it = movie_.dictionary_.find(ButtonCxformTarget(tag.body));
            if (it != movie_.dictionary_.end() && it->second->Kind() == CharacterKind::Button)
                ApplyButtonCxform(tag.body, static_cast<ButtonDefinition&>(*it->second));
            break;
        }
        case TagCode::DefineSprite: {
            swf::SwfReader in(tag.body);
            // The body starts with the sprite's id and its declared frame count; the rest is the
            // sprite's own tag stream.
            auto sprite = std::make_unique<SpriteDefinition>(in.U16());
            int frames = in.U16();
            // A body too short for these two fields drops the sprite entirely.
            if (!in) break;
            ReadTimeline(in.Rest(), sprite->timeline, false, frames);
            Add(std::move(sprite));
            break;
        }
        case TagCode::DefineSound:
            if (auto sound = SoundDefinition::Read(tag.body)) {
                uint16_t id = sound->Id();
                // Sounds live in their own map rather than the dictionary, and emplace keeps the
                // first sound of an id.
                movie_.sounds_.emplace(id, std::move(sound));
            }
            break;
        case TagCode::DefineButtonSound:
            if (auto sounds = ButtonSounds::Read(tag.body)) movie_.buttonSounds_.emplace(std::move(*sounds));
            break;
        case TagCode::ExportAssets: {
            swf::SwfReader in(tag.body);
            int count = in.U16();
            // Stops at the first unreadable entry. Names are stored lower-cased, so FindExport
            // ignores ASCII case, and the first id exported under a name wins.
            for (int i = 0; i < count && in; ++i) {
                uint16_t id = in.U16();
                std::string name = in.String();
                if (in) movie_.exports_.emplace(LowerAscii(name), id);
            }
            break;
        }
        case TagCode::ImportAssets:
        case TagCode::ImportAssets2: Import(tag.body, tag.Code() == TagCode::ImportAssets2); break;
        default: break;  // tags the engine does not use are skipped
        }
    }

    // The characters another movie exports, under ids of this one.
    void Import(std::span<const uint8_t> body, bool version2) {
        swf::SwfReader in(body);
        std::string url = in.String();
        // ImportAssets2 has two bytes between the address and the count; they are read only to
        // skip them.
        if (version2) {
            in.U8();
            in.U8();
        }
        int count = in.U16();
        // Nothing is imported without a fetcher or once the depth limit is reached, which also
        // ends chains of libraries that import one another.
        if (!in || !fetch_ || importDepth_ >= limits::kMaxImportDepth) return;
        const MovieDefinition* library = Library(url);
        if (!library) return;
        for (int i = 0; i < count && in; ++i) {
            uint16_t id = in.U16();
            std::string name = in.String();
            if (!in) break;
            auto exported = library->FindExport(name);
            // An import is recorded only when the library can resolve the exported id and this
            // movie has no own character under the id yet. The first import of an id wins, and a
            // character defined later under the same id still takes precedence in Resolve.
            if (exported && library->Find(*exported) && !movie_.dictionary_.count(id))
                movie_.imports_.emplace(id, std::make_pair(library, *exported));
        }
    }

    // Reuses a library this Reader already fetched from the same address; otherwise fetches and
    // parses it one import level deeper. The definition keeps shared ownership in libraries_, so
    // the raw pointers in imports_ live as long as this movie does.
    const MovieDefinition* Library(const std::string& url) {
        for (const auto& [name, library] : libraries_)
            if (name == url) return library;
        if (movie_.libraries_.size() >= limits::kMaxImportedLibraries) return nullptr;
        std::optional<std::string> bytes = fetch_(url);
        if (!bytes) return nullptr;
        std::shared_ptr<const MovieDefinition> library = FromSwf(
            {reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, fetch_, importDepth_ + 1);
        if (!library) return nullptr;
        movie_.libraries_.push_back(library);
        libraries_.emplace_back(url, library.get());
        return library.get();
    }

    MovieDefinition& movie_;
    const FileFetcher& fetch_;
    int importDepth_ = 0;
    std::vector<std::pair<std::string, const MovieDefinition*>> libraries_;  // by address
    std::span<const uint8_t> jpegTables_;
    std::size_t tagCount_ = 0;
    DefinitionPoint definingAt_;  // of the root timeline tag being read
};

// The bytes are moved into the definition before the tags are read, so the spans the reader keeps
// (action code, JPEG tables) point into bytes_. The result is null only when the file itself
// cannot be read.
std::unique_ptr<MovieDefinition> MovieDefinition::FromSwf(std::span<const uint8_t> bytes,
                                                          const FileFetcher& fetch, int importDepth) {
    auto file = swf::ReadSwfFile(bytes);
    if (!file) return nullptr;
    std::unique_ptr<MovieDefinition> movie(new MovieDefinition);
    movie->header_ = file->header;
    movie->bytes_ = std::move(file->bytes);
    Reader reader(*movie, fetch, importDepth);
    reader.ReadTimeline(std::span(movie->bytes_).subspan(file->tagsOffset), movie->root_, true,
                        movie->header_.frameCount);
    return movie;
}

namespace {
// Fixed ids for the two characters of a movie made from a picture.
constexpr uint16_t kBitmapId = 1, kShapeId = 2;
}

std::unique_ptr<MovieDefinition> MovieDefinition::FromPicture(std::span<const uint8_t> bytes) {
    // A failed decode yields no bitmap, and FromBitmap then returns null.
    return FromBitmap(DecodePictureBytes(kBitmapId, bytes));
}

std::unique_ptr<MovieDefinition> MovieDefinition::FromRgbPixels(int width, int height, const uint8_t* rgb) {
    // Rejects missing data, non-positive sizes and more pixels than kMaxBitmapPixels; the product
    // is computed in size_t.
    if (!rgb || width <= 0 || height <= 0 || std::size_t(width) * height > limits::kMaxBitmapPixels)
        return nullptr;
    auto bitmap = std::make_unique<BitmapDefinition>(kBitmapId, width, height);
    for (auto& px : bitmap->Pixels()) {
        // Packs each RGB triple, read row after row, into an opaque ARGB word: red 0x12, green
        // 0x34 and blue 0x56 give 0xFF123456.
        px = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        rgb += 3;
    }
    return FromBitmap(std::move(bitmap));
}

std::unique_ptr<MovieDefinition> MovieDefinition::FromBitmap(std::unique_ptr<BitmapDefinition> bitmap) {
    if (!bitmap) return nullptr;
    // The stage takes the bitmap's size, converted from pixels to twips.
    double width = bitmap->Width() * swf::kTwipsPerPixel, height = bitmap->Height() * swf::kTwipsPerPixel;

    std::unique_ptr<MovieDefinition> movie(new MovieDefinition);
    movie->header_.version = 8;
    movie->header_.frameRate = 12;
    movie->header_.frameCount = 1;
    movie->header_.frameRect = {0, width, 0, height};

    auto shape = std::make_unique<ShapeDefinition>(kShapeId);
    shape->bounds = movie->header_.frameRect;
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    fill.bitmapId = kBitmapId;
    // Scales bitmap pixels up to twips, so each bitmap pixel covers one stage pixel. The fill does
    // not repeat.
    fill.matrix = swf::Matrix::Scale(swf::kTwipsPerPixel, swf::kTwipsPerPixel);
    fill.repeating = false;
    shape->geometry.fills.push_back(fill);
    ShapeLayer layer;
    using Op = PathCommand::Op;
    // A closed rectangle covering the whole frame, which the bitmap fill paints.
    layer.path.commands = {{Op::MoveTo, 0, 0},
                           {Op::LineTo, width, 0},
                           {Op::LineTo, width, height},
                           {Op::LineTo, 0, height},
                           {Op::Close}};
    shape->geometry.layers.push_back(std::move(layer));

    // These entries bypass Add, so DefinedAt finds nothing for either id.
    movie->dictionary_.emplace(kBitmapId, std::move(bitmap));
    movie->dictionary_.emplace(kShapeId, std::move(shape));
    Frame frame;
    FrameOp op;
    // The single frame places the shape at depth 1.
    op.place.depth = 1;
    op.place.characterId = kShapeId;
    frame.ops.push_back(std::move(op));
    movie->root_.frames.push_back(std::move(frame));
    return movie;
}

// Scans only the movie's own dictionary; imported characters are not counted.
bool MovieDefinition::Defines(CharacterKind kind) const {
    for (const auto& [id, character] : dictionary_)
        if (character && character->Kind() == kind) return true;
    return false;
}

const Character* MovieDefinition::Find(uint16_t id) const { return Resolve(id).character; }

// The movie's own definition wins over an import of the same id. For an import, the library
// resolves the id in turn, so the result names the movie whose dictionary actually holds the
// character.
MovieDefinition::Resolved MovieDefinition::Resolve(uint16_t id) const {
    auto it = dictionary_.find(id);
    if (it != dictionary_.end()) return {it->second.get(), this};
    if (imports_.empty()) return {};
    auto import = imports_.find(id);
    if (import == imports_.end()) return {};
    // A library was read before the movie importing from it, so it resolves its own
    // imports without coming back here.
    return import->second.first->Resolve(import->second.second);
}

std::optional<MovieDefinition::DefinitionPoint> MovieDefinition::DefinedAt(uint16_t id) const {
    // Only characters added through Add while reading the root timeline have an entry.
    auto it = definedAt_.find(id);
    if (it == definedAt_.end()) return std::nullopt;
    return it->second;
}

std::optional<uint16_t> MovieDefinition::FindExport(const std::string& name) const {
    // Lower-cases the name to match the keys stored by ExportAssets.
    auto it = exports_.find(LowerAscii(name));
    if (it == exports_.end()) return std::nullopt;
    return it->second;
}

const SoundDefinition* MovieDefinition::FindSound(uint16_t id) const {
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : it->second.get();
}

const ButtonSounds* MovieDefinition::FindButtonSounds(uint16_t buttonId) const {
    auto it = buttonSounds_.find(buttonId);
    return it == buttonSounds_.end() ? nullptr : &it->second;
}

// Keyed by timeline address, so only the Timeline objects held in this definition (the root or a
// sprite's) match.
const std::vector<SoundStart>* MovieDefinition::FrameSounds(const Timeline& timeline, int frame) const {
    if (frameSounds_.empty()) return nullptr;
    auto it = frameSounds_.find({&timeline, frame});
    return it == frameSounds_.end() ? nullptr : &it->second;
}

const StreamSound* MovieDefinition::Stream(const Timeline& timeline) const {
    if (streams_.empty()) return nullptr;
    // Found by the timeline's address, like FrameSounds.
    auto it = streams_.find(&timeline);
    return it == streams_.end() ? nullptr : it->second.get();
}

}  // namespace flash
