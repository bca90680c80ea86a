// What a movie may load by address: files of its own folder tree, named by a relative
// path or a file: URL; nothing outside the tree (through "..", an absolute path or a
// symbolic link) and nothing with another scheme. And movies that import characters
// from a library next to them, or load other movies into clips and levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "flash/local_files.h"
#include "tests/flash/movie_under_test.h"
#include "tests/support/temp_dir.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;
namespace fs = std::filesystem;

namespace {

// top/movie/ holds a.txt, sub/b.txt and a link to ../secret.txt; top/ holds secret.txt.
struct Tree {
    // dir is declared before folder so that folder's initializer can call dir.Path(); members are
    // built in declaration order, so swapping the two lines would read a TempDir that is not yet
    // constructed.
    TempDir dir;
    fs::path folder = dir.Path() / "movie";
    Tree() {
        // One call makes both movie and movie/sub. The files below need their folders to exist
        // first.
        fs::create_directories(folder / "sub");
        WriteFileBytes((folder / "a.txt").string(), "A");
        WriteFileBytes((folder / "sub" / "b.txt").string(), "BB");
        // secret.txt sits in the parent of folder. It is outside the tree that LocalFiles is
        // given, but still reachable by "..", by an absolute path or through the link below.
        WriteFileBytes((dir.Path() / "secret.txt").string(), "secret");
        // link.txt lies inside the tree but points outside it. The case for "link.txt" expects a
        // refusal, so a name inside the folder is not enough when its target is elsewhere.
        fs::create_symlink(dir.Path() / "secret.txt", folder / "link.txt");
    }
};

// Each case pairs an address with the expected bytes. std::nullopt stands for every kind of
// refusal alike: outside the tree, a directory, a missing file, an empty address or another
// scheme.
TEST(LocalFiles, ReadsFilesOfTheFolderTreeAndRefusesEverythingElse) {
    Tree tree;
    // The folder given here is the root of the allowed tree. Relative addresses are resolved
    // against it, as "a.txt" reading "A" shows.
    flash::LocalFiles files(tree.folder);
    struct Case {
        std::string url;
        std::optional<std::string> read;
    };
    const std::string absoluteA = (tree.folder / "a.txt").string();
    // Accepted spellings include a backslash separator, a ".." that stays inside the tree, a
    // dropped query and fragment, and the percent escape %61, which the expected "A" shows
    // resolving to a.txt.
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
    // The second argument is a byte cap. At 100 it is above every file here (at most 6 bytes), so
    // in this loop only a refusal gives nullopt. Streaming c.url names the failing case.
    for (const Case& c : cases) EXPECT_EQ(files.Read(c.url, 100), c.read) << c.url;
    // sub/b.txt holds 2 bytes, more than the cap of 1. It is refused although it lies inside the
    // tree.
    EXPECT_EQ(files.Read("sub/b.txt", 1), std::nullopt) << "over the size cap";
    // A default-built LocalFiles has no folder and reads nothing, not even a name that exists
    // under tree.folder.
    EXPECT_EQ(flash::LocalFiles().Read("a.txt", 100), std::nullopt) << "no folder";
}

// A library exporting a clip whose first frame traces `text`.
std::string Library(const std::string& text) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    // The sprite's first frame traces the text, which tells the test which library file was read.
    sprite.DoAction(TraceAction(text));
    sprite.ShowFrame();
    // DefineSprite returns the new character id, and ExportAssets publishes it under the name
    // "helper" that Importer asks for.
    swf.ExportAssets(swf.DefineSprite(sprite), "helper");
    swf.ShowFrame();
    return swf.Bytes();
}

// A movie that imports "helper" from `url` as character 5 and places it.
std::string Importer(const std::string& url) {
    SwfBuilder swf(6, 100, 100, 12);
    std::string body = url + '\0';
    // The length 4 must be given explicitly because the literal holds zero bytes. The const char*
    // constructor would stop at the first of them.
    body += std::string("\x01\x00\x05\x00", 4) + "helper" + '\0';
    constexpr uint16_t kImportAssets = 57;
    // Tag writes a raw tag with code 57 and this body, so the URL goes into the movie exactly as
    // the case spells it.
    swf.Tag(kImportAssets, body);
    // Character 5 is placed whether or not the import succeeded. The failing cases still load and
    // trace only "movie".
    swf.Place(5, 1);
    // The script comes after the placement in the same frame. In the successful case the imported
    // clip's "inside" therefore precedes "movie".
    swf.DoAction(TraceAction("movie"));
    swf.ShowFrame();
    return swf.Bytes();
}

// Imports follow the same tree rules as LocalFiles::Read. A refused or failed import never makes
// LoadMovie fail.
TEST(LocalFiles, MovieImportsCharactersFromALibraryInItsTree) {
    Tree tree;
    // The two libraries trace different text. "outside" must never appear, which proves the one
    // above the tree is not read.
    WriteFileBytes((tree.folder / "sub" / "lib.swf").string(), Library("inside"));
    WriteFileBytes((tree.dir.Path() / "lib.swf").string(), Library("outside"));
    struct Case {
        std::string url;
        std::vector<std::string> traces;
    };
    const std::vector<Case> cases{
        {"sub/lib.swf", {"inside", "movie"}},  // the placed clip comes before the script after it
        {"../lib.swf", {"movie"}},
        {"missing.swf", {"movie"}},
        {"main.swf", {"movie"}},  // a movie importing from itself
    };
    for (const Case& c : cases) {
        const std::string path = (tree.folder / "main.swf").string();
        // main.swf is rewritten at the same path for every case. The self-import case therefore
        // reads this very file.
        WriteFileBytes(path, Importer(c.url));
        std::vector<std::string> traces;
        // Each case gets a fresh player so that nothing loaded by an earlier case carries over.
        flash::MoviePlayer player;
        flash::MovieCallbacks callbacks;
        // player is declared after traces and is destroyed first, so the captured reference never
        // outlives the vector.
        callbacks.trace = [&traces](const std::string& line) { traces.push_back(line); };
        player.SetCallbacks(callbacks);
        ASSERT_TRUE(player.LoadMovie(path)) << c.url;
        // No AdvanceFrame is called, so the expected traces show that LoadMovie itself runs the
        // first frame's scripts.
        EXPECT_EQ(traces, c.traces) << c.url;
    }
}

// A movie whose first frame traces `text` and the path of its root.
std::string Child(const std::string& text) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    // The child traces its text and then the value of `this`. That is its root's path, which tells
    // where it landed. Stop keeps it from looping.
    a.Trace(text).Push({"this"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::Stop).End();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    return swf.Bytes();
}

// Every case traces "main" first, so a load request never runs inside the script that makes it.
TEST(LocalFiles, MoviesLoadMoviesOfTheirTreeIntoClipsAndLevelsAtTheEndOfTheNextFrame) {
    Tree tree;
    WriteFileBytes((tree.folder / "sub" / "child.swf").string(), Child("child"));
    WriteFileBytes((tree.dir.Path() / "child.swf").string(), Child("outside"));
    struct Case {
        const char* behaviour;
        ActionAssembler load;
        std::vector<std::string> traces;
    };
    // GetUrl2 takes the address and the target from the stack. The cases use flags 0x40 for a
    // movie loaded into a clip and 0x80 for a variables load.
    auto intoClip = [](const std::string& url, uint8_t flags) {
        ActionAssembler a;
        a.Push({url, "holder"}).GetUrl2(flags);
        return a;
    };
    // GetUrl names the target as a string. A target of "_levelN" loads onto that level.
    auto intoLevel = [](const std::string& url, const std::string& level) {
        ActionAssembler a;
        a.GetUrl(url, level);
        return a;
    };
    // A success traces the child's text and then its root path: "_level0.holder" in a clip or
    // "_level2" on a level. A refusal adds nothing after "main", so the script sees no error.
    std::vector<Case> cases{
        {"loadMovie into a clip by its path",
         intoClip("sub/child.swf", 0x40),
         {"main", "child", "_level0.holder"}},
        {"loadMovieNum", intoLevel("sub/child.swf", "_level2"), {"main", "child", "_level2"}},
        {"a file outside the tree", intoClip("../child.swf", 0x40), {"main"}},
        {"a network address", intoLevel("http://localhost/sub/child.swf", "_level1"), {"main"}},
        {"loading variables is no movie", intoClip("sub/child.swf", 0x80), {"main"}},
    };
    // The cases are taken by non-const reference because c.load is appended to below.
    for (Case& c : cases) {
        SwfBuilder swf(6, 100, 100, 12);
        SpriteBuilder empty = swf.Sprite();
        empty.ShowFrame();
        PlaceObject holder;
        holder.character = swf.DefineSprite(empty);
        holder.name = "holder";
        // holder is placed by name so that the target "holder" resolves to _level0.holder.
        swf.Place(holder);
        // The load request is followed by the trace "main" and a stop, in the same frame script.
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
        // Two frames are advanced because, by the test's name, a load finishes at the end of the
        // frame after the request. That is when the child's first frame runs.
        player.AdvanceFrame();
        player.AdvanceFrame();
        EXPECT_EQ(traces, c.traces) << c.behaviour;
    }
}

// A clip keeps _lockroot when a movie loads into it: the loaded movie's _root is the clip.
TEST(LocalFiles, LoadedMovieKeepsTheClipsLockRoot) {
    Tree tree;
    SwfBuilder child(7, 100, 100, 12);
    ActionAssembler childScript;
    childScript.Push({"_root"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::Stop).End();
    child.DoAction(childScript.Bytes());
    child.ShowFrame();
    WriteFileBytes((tree.folder / "child.swf").string(), child.Bytes());
    // The same child is loaded twice, once with holder._lockroot false and once with it true.
    for (bool lock : {false, true}) {
        SwfBuilder swf(7, 100, 100, 12);
        SpriteBuilder empty = swf.Sprite();
        empty.ShowFrame();
        PlaceObject holder;
        holder.character = swf.DefineSprite(empty);
        holder.name = "holder";
        swf.Place(holder);
        ActionAssembler a;
        // Push order is object, member name, value, and then SetMember stores holder._lockroot =
        // lock before the load is requested.
        a.Push({"holder"}).Action(Op::GetVariable).Push({"_lockroot", lock}).Action(Op::SetMember);
        a.Push({"child.swf", "holder"}).GetUrl2(0x40).Action(Op::Stop).End();
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
        const std::string path = (tree.folder / "main.swf").string();
        WriteFileBytes(path, swf.Bytes());
        std::vector<std::string> traces;
        flash::MoviePlayer player;
        flash::MovieCallbacks callbacks;
        callbacks.trace = [&traces](const std::string& line) { traces.push_back(line); };
        player.SetCallbacks(callbacks);
        ASSERT_TRUE(player.LoadMovie(path));
        player.AdvanceFrame();
        player.AdvanceFrame();
        // With lock set, the child's _root is holder and traces "_level0.holder". Without it,
        // _root is the main timeline, "_level0".
        EXPECT_EQ(traces, std::vector<std::string>{lock ? "_level0.holder" : "_level0"}) << lock;
    }
}

// A version 7 movie with a clip "holder" and a MovieClipLoader "l" whose handlers
// trace each event with its target and first argument; `then` runs after that setup,
// and the second frame traces "frame 2".
std::string LoaderMovie(ActionAssembler then) {
    SwfBuilder swf(7, 100, 100, 12);
    SpriteBuilder empty = swf.Sprite();
    empty.ShowFrame();
    PlaceObject holder;
    holder.character = swf.DefineSprite(empty);
    holder.name = "holder";
    swf.Place(holder);
    ActionAssembler a;
    // Push order "l", 0, "MovieClipLoader" gives NewObject the class name on top and zero
    // arguments below it. SetVariable then stores the new object as l.
    a.Push({"l", 0, "MovieClipLoader"}).Action(Op::NewObject).Action(Op::SetVariable);
    for (const char* event :
         {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"}) {
        ActionAssembler body;
        // Traced: event + " " + m + " " + a. For onLoadStart into holder with no second argument
        // this gives "onLoadStart _level0.holder undefined".
        body.Push({std::string(event) + " ", "m"}).Action(Op::GetVariable).Action(Op::Add2);
        body.Push({" ", "a"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Add2).Action(Op::Trace);
        // An empty name makes DefineFunction leave an anonymous function on the stack above l and
        // the event name. SetMember then stores it as l[event].
        a.Push({"l"}).Action(Op::GetVariable).Push({event}).DefineFunction("", {"m", "a"}, body);
        a.Action(Op::SetMember);
    }
    // `then` is spliced in after every handler is set, so the calls it makes already have
    // listeners.
    a.RawBytes(then.Bytes());
    a.End();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    ActionAssembler second;
    // Every expected list has "frame 2" before the loader's events, so those events arrive after
    // the second frame's script.
    second.Trace("frame 2").Action(Op::Stop).End();
    swf.DoAction(second.Bytes());
    swf.ShowFrame();
    return swf.Bytes();
}

// l.method(args...) with the result left out.
ActionAssembler CallLoader(const std::string& method, const std::vector<ActionAssembler::PushValue>& args) {
    ActionAssembler a;
    // CallMethod wants the arguments last-first, then their count, the object and the method name.
    // For loadClip(url, target) it pushes target, url, 2, "l"; GetVariable then turns "l" into the
    // loader.
    std::vector<ActionAssembler::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(int32_t(args.size()));
    pushed.push_back("l");
    // Pop drops the method's result so the stack stays balanced for the code spliced after it.
    a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Pop);
    return a;
}

TEST(LocalFiles, MovieClipLoaderTellsItsListenersOfEachStepOfALoad) {
    Tree tree;
    const std::string child = Child("child");
    WriteFileBytes((tree.folder / "sub" / "child.swf").string(), child);
    // size is the child file's byte count. onLoadProgress reports it as its second argument.
    const std::string size = std::to_string(child.size());
    struct Case {
        const char* behaviour;
        ActionAssembler then;
        std::vector<std::string> traces;
    };
    auto load = [](const std::string& url, const ActionAssembler::PushValue& target) {
        return CallLoader("loadClip", {url, target});
    };
    ActionAssembler loadThenUnload = load("sub/child.swf", "holder");
    // unloadClip runs in the same script as loadClip. The case expects only "frame 2", so a load
    // given up this way fires no event at all.
    loadThenUnload.RawBytes(CallLoader("unloadClip", {"holder"}).Bytes());
    ActionAssembler progress;
    // Pushing "holder", 1, "l" calls l.getProgress("holder"). The case expects bytesTotal to be
    // "0" for a clip placed by the timeline.
    progress.Push({"holder", 1, "l"}).Action(Op::GetVariable).Push({"getProgress"}).Action(Op::CallMethod);
    progress.Push({"bytesTotal"}).Action(Op::GetMember).Action(Op::Trace);
    ActionAssembler unloadNothing;
    // {0} calls with no argument. {"nowhere", 1} calls with one argument, which needs no
    // reversing. The results are traced as "undefined" and then "false".
    for (const std::vector<ActionAssembler::PushValue>& args :
         std::vector<std::vector<ActionAssembler::PushValue>>{{0}, {"nowhere", 1}}) {
        std::vector<ActionAssembler::PushValue> pushed = args;
        pushed.push_back("l");
        unloadNothing.Push(pushed).Action(Op::GetVariable).Push({"unloadClip"}).Action(Op::CallMethod);
        unloadNothing.Action(Op::Trace);
    }
    // A success reports onLoadStart, onLoadProgress with the size, onLoadComplete with 0, the
    // child's own frame and then onLoadInit. A missing file and a file outside the tree both give
    // URLNotFound; a network address gives IllegalRequest.
    std::vector<Case> cases{
        {"unloadClip without a target, and with one that is not there",
         unloadNothing,
         {"undefined", "false", "frame 2"}},
        {"a movie loaded into a clip named by its path",
         load("sub/child.swf", "holder"),
         {"frame 2", "onLoadStart _level0.holder undefined", "onLoadProgress _level0.holder " + size,
          "onLoadComplete _level0.holder 0", "child", "_level0.holder",
          "onLoadInit _level0.holder undefined"}},
        {"a movie loaded onto a level given by number",
         load("sub/child.swf", 3),
         {"frame 2", "onLoadStart _level3 undefined", "onLoadProgress _level3 " + size,
          "onLoadComplete _level3 0", "child", "_level3", "onLoadInit _level3 undefined"}},
        {"a missing file",
         load("sub/missing.swf", "holder"),
         {"frame 2", "onLoadError _level0.holder URLNotFound"}},
        {"a file outside the tree",
         load("../child.swf", "holder"),
         {"frame 2", "onLoadError _level0.holder URLNotFound"}},
        {"a network address",
         load("http://localhost/sub/child.swf", "holder"),
         {"frame 2", "onLoadError _level0.holder IllegalRequest"}},
        {"a load given up by unloadClip", loadThenUnload, {"frame 2"}},
        {"the progress of a clip made by the timeline", progress, {"0", "frame 2"}},
    };
    for (Case& c : cases) {
        const std::string path = (tree.folder / "main.swf").string();
        WriteFileBytes(path, LoaderMovie(c.then));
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

// The first background colour holds: a movie loaded into a level brings its own only
// when the first movie has none.
TEST(LocalFiles, MoviesLoadedIntoLevelsSetTheBackgroundOnlyWhenNoneIsSet) {
    Tree tree;
    SwfBuilder child(6, 100, 100, 12);
    // Only the child sets blue. Which colour the corner shows tells whether the level load changed
    // the stage background.
    child.SetBackgroundColor({0, 0, 255});
    child.ShowFrame();
    WriteFileBytes((tree.folder / "child.swf").string(), child.Bytes());
    struct Case {
        const char* behaviour;
        bool mainColour;
        uint32_t expected;  // 0xRRGGBB of the stage's corner
    };
    const Case cases[] = {
        {"the first movie has no colour", false, 0x0000FF},
        {"the first movie has its own", true, 0xFF0000},
    };
    for (const Case& c : cases) {
        SwfBuilder swf(6, 100, 100, 12);
        // Red is set only in the second case. Without it the first movie has no colour of its own.
        if (c.mainColour) swf.SetBackgroundColor({255, 0, 0});
        ActionAssembler a;
        a.GetUrl("child.swf", "_level1");
        a.Action(Op::Stop).End();
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
        const std::string path = (tree.folder / "main.swf").string();
        WriteFileBytes(path, swf.Bytes());
        flash::MoviePlayer player;
        ASSERT_TRUE(player.LoadMovie(path)) << c.behaviour;
        player.AdvanceFrame();
        player.AdvanceFrame();
        std::vector<uint32_t> pixels(10 * 10);
        // The uint32_t buffer is handed over as bytes, 10 by 10 pixels with a row stride of 10 * 4
        // bytes.
        player.Render({reinterpret_cast<uint8_t*>(pixels.data()), 10, 10, 10 * 4});
        // The mask keeps the low 24 bits that `expected` is written in and drops the pixel's
        // fourth byte.
        EXPECT_EQ(pixels[0] & 0xFFFFFF, c.expected) << c.behaviour;
    }
}

// _url is the file: address of the movie a clip comes from, with the bytes a path may
// not hold as they are escaped; a script that loads its own _url finds the file again.
TEST(LocalFiles, ClipsKnowTheAddressOfTheirMovie) {
    TempDir dir;
    // The folder name holds a space and a plus. The address must escape them as %20 and %2B, as
    // the address lambda below spells out.
    const fs::path folder = dir.Path() / "a b+c";
    fs::create_directories(folder / "sub");
    // Every clip of a loaded movie, those its scripts make included, has its address.
    SwfBuilder child(6, 100, 100, 12);
    ActionAssembler childScript;
    // The stack from the bottom reads 1, "inner", 2, this. CallMethod therefore calls
    // this.createEmptyMovieClip("inner", 1), a clip made by script rather than by the timeline.
    childScript.Push({1, "inner", 2, "this"}).Action(Op::GetVariable);
    childScript.Push({"createEmptyMovieClip"}).Action(Op::CallMethod).Action(Op::Pop);
    childScript.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    childScript.Push({"_url"}).Action(Op::GetVariable).Action(Op::Trace);
    // inner's _url must equal its movie's, which shows that script-made clips get the address too.
    childScript.Push({"inner"})
        .Action(Op::GetVariable)
        .Push({"_url"})
        .Action(Op::GetMember)
        .Action(Op::Trace);
    childScript.Action(Op::Stop).End();
    child.DoAction(childScript.Bytes());
    child.ShowFrame();
    WriteFileBytes((folder / "sub" / "child.swf").string(), child.Bytes());

    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder empty = swf.Sprite();
    empty.ShowFrame();
    PlaceObject holder;
    holder.character = swf.DefineSprite(empty);
    holder.name = "holder";
    swf.Place(holder);
    ActionAssembler a;
    a.Push({"_url"}).Action(Op::GetVariable).Action(Op::Trace);
    // holder is a timeline clip of main, so before any load its _url is main's address.
    a.Push({"holder"}).Action(Op::GetVariable).Push({"_url"}).Action(Op::GetMember).Action(Op::Trace);
    // Both loads are requested in one script. The expected traces list the copy in holder before
    // the copy on _level2, in request order.
    a.Push({"sub/child.swf", "holder"}).GetUrl2(0x40);
    a.GetUrl("sub/child.swf", "_level2");
    a.Action(Op::Stop).End();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    WriteFileBytes((folder / "main.swf").string(), swf.Bytes());

    // The address spelt out here: the temporary folder's own path holds no byte to escape.
    auto address = [&](const std::string& name) {
        // canonical resolves the temporary folder's real path, which is what the player reports.
        // generic_string gives forward slashes for the address.
        return "file://" + fs::canonical(dir.Path()).generic_string() + "/a%20b%2Bc/" + name;
    };
    std::vector<std::string> traces;
    flash::MoviePlayer player;
    flash::MovieCallbacks callbacks;
    callbacks.trace = [&traces](const std::string& line) { traces.push_back(line); };
    player.SetCallbacks(callbacks);
    ASSERT_TRUE(player.LoadMovie((folder / "main.swf").string()));
    player.AdvanceFrame();
    player.AdvanceFrame();
    const std::string childUrl = address("sub/child.swf");
    // main's address appears twice, for the root and for holder. Each child copy then traces its
    // path, its _url and inner's _url.
    const std::vector<std::string> expected{address("main.swf"),
                                            address("main.swf"),
                                            "_level0.holder",
                                            childUrl,
                                            childUrl,
                                            "_level2",
                                            childUrl,
                                            childUrl};
    EXPECT_EQ(traces, expected);

    // loadMovie(_url, "holder") plays the movie again inside its own clip, and that copy
    // again inside its clip a frame later.
    ActionAssembler reload;
    reload.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    // The value of _url goes below "holder", so the movie loads its own address into its own
    // holder clip.
    reload.Push({"_url"}).Action(Op::GetVariable).Push({"holder"}).GetUrl2(0x40).Action(Op::Stop).End();
    SwfBuilder self(6, 100, 100, 12);
    SpriteBuilder selfEmpty = self.Sprite();
    selfEmpty.ShowFrame();
    PlaceObject selfHolder;
    selfHolder.character = self.DefineSprite(selfEmpty);
    selfHolder.name = "holder";
    self.Place(selfHolder);
    self.DoAction(reload.Bytes());
    self.ShowFrame();
    WriteFileBytes((folder / "self.swf").string(), self.Bytes());
    // The same player loads self.swf in place of main.swf, and traces is cleared so that only the
    // new movie's output is compared.
    traces.clear();
    ASSERT_TRUE(player.LoadMovie((folder / "self.swf").string()));
    player.AdvanceFrame();
    player.AdvanceFrame();
    // Each copy requests the next a frame later. After two AdvanceFrame calls the chain has
    // reached _level0.holder.holder, whose own request has not finished yet.
    EXPECT_EQ(traces, (std::vector<std::string>{"_level0", "_level0.holder", "_level0.holder.holder"}));
}
