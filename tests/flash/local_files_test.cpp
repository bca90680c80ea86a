// What a movie may load by address: files of its own folder tree, named by a relative
// path or a file: URL; nothing outside the tree (through "..", an absolute path or a
// symbolic link) and nothing with another scheme. And movies that import characters
// from a library next to them, or load other movies into clips and levels.
#include <gtest/gtest.h>

#include <filesystem>

#include "flash/local_files.h"
#include "tests/flash/movie_under_test.h"
#include "tests/support/temp_dir.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;
namespace fs = std::filesystem;

namespace {

// top/movie/ holds a.txt, sub/b.txt and a link to ../secret.txt; top/ holds secret.txt.
struct Tree {
    TempDir dir;
    fs::path folder = dir.Path() / "movie";
    Tree() {
        fs::create_directories(folder / "sub");
        WriteFileBytes((folder / "a.txt").string(), "A");
        WriteFileBytes((folder / "sub" / "b.txt").string(), "BB");
        WriteFileBytes((dir.Path() / "secret.txt").string(), "secret");
        fs::create_symlink(dir.Path() / "secret.txt", folder / "link.txt");
    }
};

TEST(LocalFiles, ReadsFilesOfTheFolderTreeAndRefusesEverythingElse) {
    Tree tree;
    flash::LocalFiles files(tree.folder);
    struct Case {
        std::string url;
        std::optional<std::string> read;
    };
    const std::string absoluteA = (tree.folder / "a.txt").string();
    const std::vector<Case> cases{
        {"a.txt", "A"},
        {"sub/b.txt", "BB"},
        {"sub\\b.txt", "BB"},
        {"sub/../a.txt", "A"},
        {"./a.txt?x=1#top", "A"},
        {"%61.txt", "A"},
        {"file://" + absoluteA, "A"},
        {"file://localhost" + absoluteA, "A"},
        {absoluteA, "A"},
        {"../secret.txt", std::nullopt},
        {"sub/../../secret.txt", std::nullopt},
        {(tree.dir.Path() / "secret.txt").string(), std::nullopt},
        {"file://" + (tree.dir.Path() / "secret.txt").string(), std::nullopt},
        {"file://otherhost" + absoluteA, std::nullopt},
        {"link.txt", std::nullopt},
        {"sub", std::nullopt},
        {"missing.txt", std::nullopt},
        {"", std::nullopt},
        {"http://example.com/a.txt", std::nullopt},
        {"https:a.txt", std::nullopt},
        {"ftp://localhost/a.txt", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(files.Read(c.url, 100), c.read) << c.url;
    EXPECT_EQ(files.Read("sub/b.txt", 1), std::nullopt) << "over the size cap";
    EXPECT_EQ(flash::LocalFiles().Read("a.txt", 100), std::nullopt) << "no folder";
}

// A library exporting a clip whose first frame traces `text`.
std::string Library(const std::string& text) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    sprite.DoAction(TraceAction(text));
    sprite.ShowFrame();
    swf.ExportAssets(swf.DefineSprite(sprite), "helper");
    swf.ShowFrame();
    return swf.Bytes();
}

// A movie that imports "helper" from `url` as character 5 and places it.
std::string Importer(const std::string& url) {
    SwfBuilder swf(6, 100, 100, 12);
    std::string body = url + '\0';
    body += std::string("\x01\x00\x05\x00", 4) + "helper" + '\0';
    constexpr uint16_t kImportAssets = 57;
    swf.Tag(kImportAssets, body);
    swf.Place(5, 1);
    swf.DoAction(TraceAction("movie"));
    swf.ShowFrame();
    return swf.Bytes();
}

TEST(LocalFiles, MovieImportsCharactersFromALibraryInItsTree) {
    Tree tree;
    WriteFileBytes((tree.folder / "sub" / "lib.swf").string(), Library("inside"));
    WriteFileBytes((tree.dir.Path() / "lib.swf").string(), Library("outside"));
    struct Case {
        std::string url;
        std::vector<std::string> traces;
    };
    const std::vector<Case> cases{
        {"sub/lib.swf", {"movie", "inside"}},
        {"../lib.swf", {"movie"}},
        {"missing.swf", {"movie"}},
        {"main.swf", {"movie"}},  // a movie importing from itself
    };
    for (const Case& c : cases) {
        const std::string path = (tree.folder / "main.swf").string();
        WriteFileBytes(path, Importer(c.url));
        std::vector<std::string> traces;
        flash::MoviePlayer player;
        flash::MovieCallbacks callbacks;
        callbacks.trace = [&traces](const std::string& line) { traces.push_back(line); };
        player.SetCallbacks(callbacks);
        ASSERT_TRUE(player.LoadMovie(path)) << c.url;
        EXPECT_EQ(traces, c.traces) << c.url;
    }
}

// A movie whose first frame traces `text` and the path of its root.
std::string Child(const std::string& text) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Trace(text).Push({"this"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::Stop).End();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    return swf.Bytes();
}

TEST(LocalFiles, MoviesLoadMoviesOfTheirTreeIntoClipsAndLevelsWhenTheNextFrameStarts) {
    Tree tree;
    WriteFileBytes((tree.folder / "sub" / "child.swf").string(), Child("child"));
    WriteFileBytes((tree.dir.Path() / "child.swf").string(), Child("outside"));
    struct Case {
        const char* behaviour;
        ActionAssembler load;
        std::vector<std::string> traces;
    };
    auto intoClip = [](const std::string& url, uint8_t flags) {
        ActionAssembler a;
        a.Push({url, "holder"}).GetUrl2(flags);
        return a;
    };
    auto intoLevel = [](const std::string& url, const std::string& level) {
        ActionAssembler a;
        a.GetUrl(url, level);
        return a;
    };
    std::vector<Case> cases{
        {"loadMovie into a clip by its path",
         intoClip("sub/child.swf", 0x40),
         {"main", "child", "_level0.holder"}},
        {"loadMovieNum", intoLevel("sub/child.swf", "_level2"), {"main", "child", "_level2"}},
        {"a file outside the tree", intoClip("../child.swf", 0x40), {"main"}},
        {"a network address", intoLevel("http://localhost/sub/child.swf", "_level1"), {"main"}},
        {"loading variables is no movie", intoClip("sub/child.swf", 0x80), {"main"}},
    };
    for (Case& c : cases) {
        SwfBuilder swf(6, 100, 100, 12);
        SpriteBuilder empty = swf.Sprite();
        empty.ShowFrame();
        PlaceObject holder;
        holder.character = swf.DefineSprite(empty);
        holder.name = "holder";
        swf.Place(holder);
        c.load.Trace("main").Action(Op::Stop).End();
        swf.DoAction(c.load.Bytes());
        swf.ShowFrame();
        const std::string path = (tree.folder / "main.swf").string();
        WriteFileBytes(path, swf.Bytes());
        std::vector<std::string> traces;
        flash::MoviePlayer player;
        flash::MovieCallbacks callbacks;
        callbacks.trace = [&traces](const std::string& line) { traces.push_back(line); };
        player.SetCallbacks(callbacks);
        ASSERT_TRUE(player.LoadMovie(path)) << c.behaviour;
        player.AdvanceFrame();
        player.AdvanceFrame();
        EXPECT_EQ(traces, c.traces) << c.behaviour;
    }
}

}  // namespace
