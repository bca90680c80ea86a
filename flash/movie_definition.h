#pragma once
// Everything a SWF file defines: its header, the dictionary of characters, the
// root timeline, the background colour and the exported names. Built once by
// reading the tag stream; read-only while the movie plays.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "flash/characters/character.h"
#include "flash/characters/timeline.h"
#include "flash/sound_definition.h"
#include "flash/swf/records.h"
#include "flash/swf/swf_file.h"

namespace flash {

// The bytes of a file a movie names by address (a library it imports characters from);
// nothing when the address is refused or the file unreadable.
using FileFetcher = std::function<std::optional<std::string>(const std::string& url)>;

class MovieDefinition {
public:
    // Nothing when the bytes are no readable SWF. Libraries named by ImportAssets are
    // read through `fetch` (none without it), libraries of libraries to a fixed depth.
    static std::unique_ptr<MovieDefinition> FromSwf(std::span<const uint8_t> bytes,
                                                    const FileFetcher& fetch = {}, int importDepth = 0);
    // A picture file (JPEG, PNG, GIF) as a one-frame movie of its size.
    static std::unique_ptr<MovieDefinition> FromPicture(std::span<const uint8_t> bytes);
    // Decoded pixels (rows of red, green, blue) as a one-frame movie.
    static std::unique_ptr<MovieDefinition> FromRgbPixels(int width, int height, const uint8_t* rgb);

    int Version() const { return header_.version; }
    const swf::Rect& FrameRect() const { return header_.frameRect; }
    double FrameRate() const { return header_.frameRate; }
    // The file's length as its header gives it.
    uint32_t FileLength() const { return header_.fileLength; }
    const Timeline& Root() const { return root_; }
    std::optional<swf::Rgba> Background() const { return background_; }
    // Whether the file's attributes ask for network access rather than local files.
    bool UsesNetwork() const { return usesNetwork_; }
    // The address the file was read from ("file:///..."); empty for one made from bytes
    // in memory or read as a library. Set once, before the movie plays.
    const std::string& Url() const { return url_; }
    void SetUrl(std::string url) { url_ = std::move(url); }

    // The character under an id, an imported one included.
    const Character* Find(uint16_t id) const;
    // Whether the movie itself defines a character of this kind.
    bool Defines(CharacterKind kind) const;
    // The same with the movie that defines it, whose ids its parts refer to: a library
    // for an imported character, else this movie.
    struct Resolved {
        const Character* character = nullptr;
        const MovieDefinition* movie = nullptr;
    };
    Resolved Resolve(uint16_t id) const;
    // Where the root timeline's tags define a character: the 0-based frame and how many
    // of that frame's display-list changes come before the definition. Nothing for an
    // id the movie does not define itself.
    struct DefinitionPoint {
        int frame = 0;
        int opsBefore = 0;
    };
    std::optional<DefinitionPoint> DefinedAt(uint16_t id) const;
    // Character id exported under a name (compared without regard to ASCII case).
    std::optional<uint16_t> FindExport(const std::string& name) const;

    // --- sound ---
    const SoundDefinition* FindSound(uint16_t id) const;
    const ButtonSounds* FindButtonSounds(uint16_t buttonId) const;
    // The sounds a frame of a timeline starts or stops; null when none.
    const std::vector<SoundStart>* FrameSounds(const Timeline& timeline, int frame) const;
    // The timeline's stream sound; null when it has none.
    const StreamSound* Stream(const Timeline& timeline) const;

private:
    class Reader;
    MovieDefinition() = default;
    static std::unique_ptr<MovieDefinition> FromBitmap(std::unique_ptr<class BitmapDefinition> bitmap);

    swf::SwfHeader header_;
    std::vector<uint8_t> bytes_;  // every code span in the timelines points in here
    std::map<uint16_t, std::unique_ptr<Character>> dictionary_;
    std::map<uint16_t, DefinitionPoint> definedAt_;
    Timeline root_;
    std::optional<swf::Rgba> background_;
    bool usesNetwork_ = false;
    std::string url_;
    std::map<std::string, uint16_t> exports_;  // lower-case names
    // Imported ids: the library and the id there.
    std::map<uint16_t, std::pair<const MovieDefinition*, uint16_t>> imports_;
    std::vector<std::shared_ptr<const MovieDefinition>> libraries_;
    std::map<uint16_t, std::unique_ptr<SoundDefinition>> sounds_;
    std::map<uint16_t, ButtonSounds> buttonSounds_;
    std::map<std::pair<const Timeline*, int>, std::vector<SoundStart>> frameSounds_;
    std::map<const Timeline*, std::unique_ptr<StreamSound>> streams_;
};

}  // namespace flash
