/*
 * Turns the project parts of a pack manifest into a ProjectFileContent, and from that into the
 * bytes of the project file. ManifestReader walks the sections in a fixed order: settings,
 * playlist, support files, plugins, then skin. It checks each value's JSON type, resolves paths
 * against the manifest's folder and loads the bytes of every named file into the content. Each
 * check reports through Fail, which stores one message in the caller's error string. Because the
 * checks are chained with &&, the first failure stops reading and the content can be left partly
 * filled. Playlist items are measured from their files first, and any values the manifest gives
 * then override the measured ones.
 */
#include "tools/manifest_project_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "images/picture.h"
#include "project/movie_item.h"
#include "project/project_rows.h"
#include "util/flash_movie_file.h"
#include "util/path_text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Skin bitmaps in the order the project file stores them.
constexpr std::array<const char*, 5> kSkinBitmapKeys = {"main", "alpha", "min", "max", "exit"};
// A name's index here is the number stored, so "AtMovieEnd" is 0, "AfterDuration" 1 and "Never" 2.
constexpr std::array<const char*, 3> kAdvanceModeNames = {"AtMovieEnd", "AfterDuration", "Never"};

// Holds references to the caller's content and error string, so it must not outlive them, and it
// fills the content in place.
class ManifestReader {
public:
    ManifestReader(const fs::path& folder, ProjectFileContent& content, std::string& error)
        : folder_(folder), content_(content), error_(error) {}

    // "formatVersion" is optional; when it is absent, content_.formatVersion keeps its value. Each
    // section defaults to an empty object or list, so a missing section passes. The && chain stops
    // at the first section that fails, leaving its message in error_ and whatever earlier sections
    // already added.
    bool Read(const json& manifest) {
        if (manifest.contains("formatVersion")) {
            if (!Integer(manifest["formatVersion"], "formatVersion", content_.formatVersion)) return false;
        }
        return Settings(manifest.value("settings", json::object())) &&
               Playlist(manifest.value("playlist", json::array())) &&
               SupportFiles(manifest.value("supportFiles", json::array())) &&
               Plugins(manifest.value("plugins", json::array())) &&
               Skin(manifest.value("skin", json::object()));
    }

private:
    // Stores the message and returns false, so each check can end with `return Fail(...)`; only
    // the latest message is kept.
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // Booleans read as 1 or 0. Integers from INT32_MIN to UINT32_MAX are kept by their 32-bit
    // pattern, so 4294967295 is stored as -1 and 3000000000 as -1294967296. Floats, strings and
    // numbers outside that range fail.
    bool Integer(const json& value, const std::string& what, int& into) {
        if (value.is_boolean()) {
            into = value.get<bool>() ? 1 : 0;
            return true;
        }
        if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
            value.get<long long>() > UINT32_MAX)
            return Fail(what + " must be a 32-bit integer, not " + value.dump());
        into = static_cast<int>(static_cast<std::uint32_t>(value.get<long long>()));
        return true;
    }

    bool Real(const json& value, const std::string& what, float& into) {
        if (!value.is_number()) return Fail(what + " must be a number, not " + value.dump());
        into = value.get<float>();
        return true;
    }

    bool Text(const json& value, const std::string& what, std::string& into) {
        if (!value.is_string()) return Fail(what + " must be a text, not " + value.dump());
        into = value.get<std::string>();
        return true;
    }

    // An absolute path is used as given; any other is joined to the manifest's folder, so
    // "art/a.bmp" under /pack becomes /pack/art/a.bmp.
    fs::path Resolve(const std::string& path) const {
        fs::path p(path);
        return p.is_absolute() ? p : folder_ / p;
    }

    // The bytes of a file named by the manifest.
    bool FileBytes(const std::string& path, const std::string& what, std::string& into) {
        fs::path resolved = Resolve(path);
        std::ifstream in(resolved, std::ios::binary);
        // A path that opens but is not a regular file, such as a folder, also fails, with the
        // message "<what>: cannot read <resolved path>".
        if (!in || !fs::is_regular_file(resolved)) return Fail(what + ": cannot read " + resolved.string());
        into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    // Each key must name a setting row. Icon rows go to Icon and every other row goes to Option,
    // in the object's iteration order, and the first bad key stops the loop.
    bool Settings(const json& settings) {
        if (!settings.is_object()) return Fail("settings must be an object of options by name");
        for (const auto& [name, value] : settings.items()) {
            const ProjectRow* row = FindSettingRow(name);
            if (!row) return Fail("settings: unknown option \"" + name + "\"");
            if (!(row->kind == RowKind::Icon ? Icon(*row, value) : Option(*row, value))) return false;
        }
        return true;
    }

    // The row's member pointer picks the ProjectOptions field of the matching type. Integer, flag
    // and colour options all go through Integer, so a flag may be written as true or as 1.
    bool Option(const ProjectRow& row, const json& value) {
        const std::string what = std::string("settings.") + row.name;
        ProjectOptions& o = content_.options;
        switch (row.option) {
        case OptionKind::Integer:
        case OptionKind::Flag:
        case OptionKind::Colour: return Integer(value, what, o.*row.integer);
        case OptionKind::Real: return Real(value, what, o.*row.real);
        case OptionKind::Text: return Text(value, what, o.*row.text);
        // The path text is always kept. Only a non-empty path also loads the file's bytes into
        // embeddedBytes under the option's name.
        case OptionKind::File: {
            std::string& path = o.*row.text;
            return Text(value, what, path) &&
                   (path.empty() || FileBytes(path, what, content_.embeddedBytes[row.name]));
        }
        }
        return true;
    }

    // No option switches the icon on: naming a file does.
    bool Icon(const ProjectRow& row, const json& value) {
        const std::string what = std::string("settings.") + row.name;
        if (!Text(value, what, content_.iconPath)) return false;
        // An empty path clears customIcon and skips reading. Any other path sets it to 1, and that
        // file must then be readable.
        content_.customIcon = content_.iconPath.empty() ? 0 : 1;
        return !content_.customIcon || FileBytes(content_.iconPath, what, content_.iconBytes);
    }

    bool AdvanceMode(const json& value, const std::string& what, int& into) {
        // Names match case-sensitively; numbers and booleans go through Integer instead.
        if (value.is_string()) {
            for (size_t i = 0; i < kAdvanceModeNames.size(); ++i)
                if (value.get<std::string>() == kAdvanceModeNames[i]) {
                    into = static_cast<int>(i);
                    return true;
                }
            return Fail(what + " must be AtMovieEnd, AfterDuration, Never or 0..2, not " + value.dump());
        }
        return Integer(value, what, into);
    }

    // Size, kind and duration of a playlist file, as the authoring tool measures them
    // when the file is added.
    void Measure(const fs::path& file, ProjectFileItem& item) {
        if (IsMovieFile(file.string())) {
            // The header reader is given a fresh folder made from the XXXXXX pattern, which is
            // removed afterwards with removal errors ignored. If the folder cannot be made, the
            // item is left unmeasured, with isPicture untouched.
            std::string scratch = (fs::temp_directory_path() / "pj-measure-XXXXXX").string();
            if (!mkdtemp(scratch.data())) return;
            double frameRate = 0.0;
            int frameCount = 0;
            // The duration is set only when the header reads. isPicture becomes 0 for every movie
            // whose scratch folder was made, even when its header failed.
            if (ReadFlashMovieHeader(file.string(), scratch, frameRate, frameCount, item.width, item.height))
                item.duration = MovieDuration(frameRate, frameCount);
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
            item.isPicture = 0;
        } else if (IsPictureFile(file.string())) {
            CPicture::QueryImageSize(file.string(), item.width, item.height);
            item.duration = kPictureDuration;
            item.isPicture = 1;
        }
    }

    // Reads one entry of a list of files; `what` places it for messages ("playlist[2]").
    using EntryReader = bool (ManifestReader::*)(const json& entry, const std::string& what,
                                                 const std::string& path);

    // A list of objects that each name a "file", read one by one with `read`.
    bool FileEntries(const json& list, const std::string& key, const std::string& listMessage,
                     EntryReader read) {
        if (!list.is_array()) return Fail(listMessage);
        for (size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            const std::string what = key + "[" + std::to_string(i) + "]";
            // Each entry must be an object with a string "file". The message names the failing
            // index, as in "playlist[2] needs a string \"file\"", and the first failure ends the
            // list.
            if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string())
                return Fail(what + " needs a string \"file\"");
            if (!(this->*read)(entry, what, entry["file"].get<std::string>())) return false;
        }
        return true;
    }

    // The member `key` of `entry`, read into `into` by `read` when it is there.
    template <typename Value>
    bool Member(const json& entry, const char* key, const std::string& what,
                bool (ManifestReader::*read)(const json&, const std::string&, Value&), Value& into) {
        // An absent key succeeds and leaves `into` unchanged, so measured or default values
        // remain. A present key is checked under its full path, as in "playlist[0].duration".
        return !entry.contains(key) || (this->*read)(entry[key], what + "." + key, into);
    }

    bool Playlist(const json& playlist) {
        return FileEntries(playlist, "playlist", "playlist must be a list of items",
                           &ManifestReader::PlaylistItem);
    }

    bool PlaylistItem(const json& entry, const std::string& what, const std::string& path) {
        ProjectFileItem item;
        item.path = path;
        // The file is read before anything else, so a missing file fails the item even when every
        // value is given in the entry.
        if (!FileBytes(item.path, what, item.bytes)) return false;
        Measure(Resolve(item.path), item);
        // The default name comes from the path through FileNameOf and WithoutExtension. Members
        // given in the entry then replace it and the measured fields.
        item.name = WithoutExtension(FileNameOf(item.path));
        if (!Member(entry, "name", what, &ManifestReader::Text, item.name) ||
            !Member(entry, "advanceMode", what, &ManifestReader::AdvanceMode, item.advanceMode) ||
            !Member(entry, "duration", what, &ManifestReader::Real, item.duration) ||
            !Member(entry, "width", what, &ManifestReader::Integer, item.width) ||
            !Member(entry, "height", what, &ManifestReader::Integer, item.height) ||
            !Member(entry, "isPicture", what, &ManifestReader::Integer, item.isPicture))
            return false;
        content_.items.push_back(std::move(item));
        return true;
    }

    bool SupportFiles(const json& list) {
        return FileEntries(list, "supportFiles", "supportFiles must be a list of {\"name\", \"file\"}",
                           &ManifestReader::SupportFile);
    }

    bool SupportFile(const json& entry, const std::string& what, const std::string& path) {
        ProjectFileSupport support;
        support.path = path;
        support.name = WithoutExtension(FileNameOf(support.path));
        if (!Member(entry, "name", what, &ManifestReader::Text, support.name) ||
            !FileBytes(support.path, what, support.bytes))
            return false;
        content_.supportFiles.push_back(std::move(support));
        return true;
    }

    bool Plugins(const json& list) {
        if (!list.is_array()) return Fail("plugins must be a list of library files");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string what = "plugins[" + std::to_string(i) + "]";
            std::string path;
            if (!Text(list[i], what, path)) return false;
            ProjectFilePlugin plugin;
            // Each plugin entry is a plain path string, not an object, and only FileNameOf the
            // path is kept as the plugin's name.
            plugin.name = FileNameOf(path);
            if (!FileBytes(path, what, plugin.bytes)) return false;
            content_.plugins.push_back(std::move(plugin));
        }
        return true;
    }

    bool Skin(const json& skin) {
        if (!skin.is_object())
            return Fail("skin must be an object with main, alpha, min, max, exit and layout");
        for (const auto& [key, value] : skin.items()) {
            if (key == "layout") {
                if (!SkinLayout(value)) return false;
                continue;
            }
            // A key's position in kSkinBitmapKeys picks its slot in skinBitmaps, so "min" fills
            // slot 2; bitmaps not named keep their slots.
            size_t index = 0;
            while (index < kSkinBitmapKeys.size() && key != kSkinBitmapKeys[index]) ++index;
            if (index == kSkinBitmapKeys.size())
                return Fail("skin: unknown key \"" + key + "\" (main, alpha, min, max, exit, layout)");
            std::string path;
            if (!Text(value, "skin." + key, path) ||
                !FileBytes(path, "skin." + key, content_.skinBitmaps[index]))
                return false;
        }
        return true;
    }

    bool SkinLayout(const json& layout) {
        if (!layout.is_object()) return Fail("skin.layout must be an object of groups");
        // Each group's values are pointers into content_.skin, so writing through them changes the
        // skin itself; groups left out of the layout keep their values.
        std::vector<SkinGroup> groups = SkinGroups(content_.skin);
        for (const auto& [name, values] : layout.items()) {
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const SkinGroup& g) { return g.name == name; });
            if (group == groups.end()) return Fail("skin.layout: unknown group \"" + name + "\"");
            // The list length must match the group's exactly, so a group of two values takes [300,
            // 200] and rejects [300].
            if (!values.is_array() || values.size() != group->values.size())
                return Fail("skin.layout." + name + " must be a list of " +
                            std::to_string(group->values.size()) + " integers");
            for (size_t i = 0; i < values.size(); ++i)
                if (!Integer(values[i], "skin.layout." + name, *group->values[i])) return false;
        }
        return true;
    }

    fs::path folder_;
    ProjectFileContent& content_;
    std::string& error_;
};

}  // namespace

// The reader lives only for this call; on false, content may hold whatever was read before the
// failure.
bool ProjectContentFromManifest(const json& manifest, const fs::path& folder, ProjectFileContent& content,
                                std::string& error) {
    return ManifestReader(folder, content, error).Read(manifest);
}

bool ProjectFileFromManifest(const json& manifest, const fs::path& folder, std::vector<std::uint8_t>& bytes,
                             std::string& error) {
    ProjectFileContent content;
    // bytes is written only when the whole manifest reads, so a failure leaves it as it was.
    if (!ProjectContentFromManifest(manifest, folder, content, error)) return false;
    bytes = WriteProjectFile(content);
    return true;
}
