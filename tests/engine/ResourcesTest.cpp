/*
 * Exercises loading of assets by a path without extension: which paths are refused, which file a
 * path resolves to, how loaded assets are cached, how background loads reach the caller, and how
 * JSON records become typed data assets. Tests write small files, ask Resources for them by type,
 * and check the asset, the null or the error text that comes back. Background loads need two steps
 * in order: the workers must fall idle, then a frame must run to hand the result over. Roots,
 * loaders and cache are reached through Resources itself rather than an object, so a test that
 * changes them works on shared state.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/WorkerPool.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Time.h"
#include "support/ResourceFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A data asset of the kind the game keeps its tuning in.
struct Tuning {
    // The default matters: a record that leaves the field out must come back with 30.
    float MaxStamina = 30;
    std::vector<Color> EnemyColors;
    // A JSON null in this list becomes an empty pointer, so later entries keep their index.
    std::vector<std::shared_ptr<GameObjectTemplate>> Levels;
    // Pointing to its own type lets a record name itself, which the test of circular references
    // relies on.
    std::shared_ptr<Tuning> fallback;
};

// An asset type of a library's own, with its own file extensions.
struct Blob {
    // Holds the name the loader was given, extension included, so a test can tell which extension
    // matched.
    std::string file;
    std::size_t size = 0;
};

// Runs from the fixture's constructor, so tests sharing a process make the same registrations
// again and again; repeating them has to be accepted.
void RegisterTestTypes() {
    // The name given here is what a record's "type" must equal, and it also prefixes field errors,
    // as in "Tuning.MaxStamina: expected a number".
    ComponentRegistry::RegisterAsset<Tuning>("Tuning")
        .Field("MaxStamina", &Tuning::MaxStamina)
        .Field("EnemyColors", &Tuning::EnemyColors)
        .Field("Levels", &Tuning::Levels)
        .Field("fallback", &Tuning::fallback);
    // The order of the extensions is the order of preference, so a .blob file wins over a .bin
    // file of the same name. An extension may be given with or without its leading dot.
    Resources::RegisterLoader<Blob>({"blob", ".bin"},
                                    [](std::span<const std::byte> bytes, const std::string& file) {
                                        // The text thrown here reaches the caller behind the
                                        // file's name, as "Data/empty.blob: empty blob".
                                        if (bytes.empty()) throw std::runtime_error("empty blob");
                                        return std::make_shared<Blob>(Blob{file, bytes.size()});
                                    });
}

// A fresh resource folder per test, made the loader's root.
class ResourcesTest : public Testing::ResourceFixture {
protected:
    ResourcesTest() { RegisterTestTypes(); }

    // Lets the background work finish, then runs the frame that delivers it.
    void DeliverBackgroundLoads() {
        // The order matters: if the frame ran first, a worker might still be reading, nothing
        // would be delivered, and the outcome would depend on timing.
        WorkerPool::WaitIdle();
        Frames(1);
    }
};

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootOrAreMalformedAreRefused) {
    Write("secret.txt", "no");
    // Covers parent steps, an absolute path, a backslash, the empty path, empty segments and
    // single dots. "Levels/../../secret" goes down one folder and up two, ending above the root.
    // "Levels/./1" would stay inside and is refused all the same, because the form of the path
    // decides.
    const char* refused[] = {
        "../secret", "Levels/../../secret", "..",      "/etc/passwd", "Levels\\1",
        "",          "Levels//1",           "Levels/", "./Levels/1",  "Levels/./1"};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_THROW(Resources::Load<TextAsset>(path), ResourceError);
        // The asynchronous call throws right here instead of returning a request that fails later,
        // unlike a missing or broken file, which is reported through the request.
        EXPECT_THROW(Resources::LoadAsync<TextAsset>(path), ResourceError);
    }
    try {
        Resources::Load<TextAsset>("Levels/../../secret");
        FAIL();
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("'..'"), std::string::npos) << e.what();
    }
}

TEST_F(ResourcesTest, SymbolicLinksLeadingOutsideTheRootAreRefused) {
    const fs::path outside = dataDir() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "no";
    fs::create_directory_symlink(outside, root() / "linked");
    // The path's text is well formed, so looking at the string alone would not catch this; the
    // link has to be followed to see where it ends.
    EXPECT_THROW(Resources::Load<TextAsset>("linked/secret"), ResourceError);

    // A link that stays inside the root is an ordinary path.
    Write("Real/inside.txt", "yes");
    fs::create_directory_symlink(root() / "Real", root() / "alias");
    ASSERT_NE(Resources::Load<TextAsset>("alias/inside"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("alias/inside")->text(), "yes");
}

TEST_F(ResourcesTest, RootsAreSearchedInOrderAndEachKeepsItsOwnBoundary) {
    const fs::path generated = dataDir() / "generated";
    auto writeGenerated = [&](const std::string& relative, const std::string& content) {
        fs::create_directories((generated / relative).parent_path());
        std::ofstream(generated / relative) << content;
    };
    Write("Data/both.txt", "first");
    writeGenerated("Data/both.txt", "second");
    writeGenerated("Data/only.txt", "generated");
    // The first root's file of a later extension still wins over the second root's.
    Write("Data/mixed.json", "{}");
    // Text assets prefer .txt to .json, but only within one root: all extensions are tried in the
    // first root before the second is looked at, so "Data/mixed" gives "{}".
    writeGenerated("Data/mixed.txt", "generated");
    // The order of this list is the order of the search, and Root() reports its first entry.
    Resources::SetRoots({root().string(), generated.string()});
    EXPECT_EQ(Resources::Root(), root().string());

    struct Case {
        const char* path;
        const char* text;
        // The asset's name is relative to the root the file was found in, so it does not show
        // which root that was.
        const char* name;
    };
    for (const Case& c : {Case{"Data/both", "first", "Data/both.txt"},
                          Case{"Data/only", "generated", "Data/only.txt"},
                          Case{"Data/mixed", "{}", "Data/mixed.json"}}) {
        SCOPED_TRACE(c.path);
        auto asset = Resources::Load<TextAsset>(c.path);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->text(), c.text);
        EXPECT_EQ(asset->Name(), c.name);
    }

    // A link in the second root is judged against that root, not the first.
    fs::create_directory_symlink(root(), generated / "intoFirst");
    // The target lies in a root that is itself searched, and "Data/both" loads when asked for
    // directly; reaching it through the other root's link is still refused.
    EXPECT_THROW(Resources::Load<TextAsset>("intoFirst/Data/both"), ResourceError);

    // One root again: the other's files are gone, and so is what was cached from it.
    Resources::SetRoot(root().string());
    EXPECT_EQ(Resources::Roots(), std::vector<std::string>{root().string()});
    EXPECT_EQ(Resources::Load<TextAsset>("Data/only"), nullptr);
}

TEST_F(ResourcesTest, AMissingResourceLoadsAsNull) {
    Write("Levels/1-tutorial.json", R"({"name": "Level"})");
    EXPECT_EQ(Resources::Load<TextAsset>("Levels/2"), nullptr);
    // The file name exists, but in another folder. Absence gives null, while an exception is kept
    // for refused paths, unreadable content and types without a loader.
    EXPECT_EQ(Resources::Load<GameObjectTemplate>("Nowhere/1-tutorial"), nullptr);
    // A folder is not a resource.
    EXPECT_EQ(Resources::Load<TextAsset>("Levels"), nullptr);
    // A file whose extension belongs to another type is not found either.
    Write("Data/notes.txt", "text");
    EXPECT_EQ(Resources::Load<GameObjectTemplate>("Data/notes"), nullptr);
}

TEST_F(ResourcesTest, TextAssetsKeepTheFileAsItIsAndPreferTxtOverJson) {
    Write("Vortil/buildVersion.txt", "1.2.3 (45)\n");
    Write("Vortil/buildVersion.json", "{}");
    // The explicit length of 3 is needed: built from the literal alone, the string would end at
    // the embedded zero and only "a" would be written.
    Write("Data/raw.bytes", std::string("a\0b", 3));
    auto version = Resources::Load<TextAsset>("Vortil/buildVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "1.2.3 (45)\n");
    EXPECT_EQ(version->Name(), "Vortil/buildVersion.txt");
    auto raw = Resources::Load<TextAsset>("Data/raw");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->bytes().size(), 3u);
}

// Each case pairs a load with the start of the message it must throw. The number 1e309 is beyond
// the largest double, about 1.8e308, so it must be reported as an overflow instead of turning into
// infinity. The column is that of the number's last character: in Levels/huge.json "1e309" fills
// columns 32 to 36.
TEST_F(ResourcesTest, MalformedFilesThrowAnErrorNamingTheFile) {
    Write("Levels/broken.json", R"({"name": "Level", )");
    Write("Data/Broken.json", R"({"type": "Tuning", "MaxStamina": })");
    Write("Data/empty.blob", "");
    Write("Levels/huge.json", R"({"name": "Level", "position": [1e309, 0, 0]})");
    Write("Data/Huge.json", R"({"type": "Tuning", "MaxStamina": -1e309})");
    struct Case {
        std::function<void()> load;
        const char* file;
    } cases[] = {
        {[] { Resources::Load<GameObjectTemplate>("Levels/broken"); },
         "Levels/broken.json: malformed JSON"},
        {[] { Resources::Load<Tuning>("Data/Broken"); }, "Data/Broken.json: malformed JSON"},
        {[] { Resources::Load<Blob>("Data/empty"); }, "Data/empty.blob: empty blob"},
        {[] { Resources::Load<GameObjectTemplate>("Levels/huge"); },
         "Levels/huge.json: malformed JSON: line 1, column 36: number overflow parsing '1e309'"},
        {[] { Resources::Load<Tuning>("Data/Huge"); },
         "Data/Huge.json: malformed JSON: line 1, column 39: number overflow parsing '-1e309'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            c.load();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& e) {
            // Searching backwards from position 0 can match only at position 0, so this is a
            // prefix test; whatever follows the expected text is left open.
            EXPECT_EQ(std::string(e.what()).rfind(c.file, 0), 0u) << e.what();
        }
    }
}

TEST_F(ResourcesTest, LoadersTryTheirExtensionsInOrderAndGetTheFileName) {
    // Only the .bin file exists at first, so the lookup has to pass over .blob and go on to the
    // second extension.
    Write("Data/thing.bin", "second");
    EXPECT_EQ(Resources::Load<Blob>("Data/thing")->file, "Data/thing.bin");
    Write("Data/thing.blob", "first!");
    // Clears the cache so that the next load must search for the file again and can find the
    // preferred extension.
    Resources::UnloadAll();
    auto blob = Resources::Load<Blob>("Data/thing");
    EXPECT_EQ(blob->file, "Data/thing.blob");
    EXPECT_EQ(blob->size, 6u);
}

TEST_F(ResourcesTest, ATypeWithoutALoaderIsAnError) {
    struct Unknown {};
    Write("Data/x.json", "{}");
    // A matching file is there, so the error comes from the type alone; with a loader, a failed
    // lookup would give null instead.
    EXPECT_THROW(Resources::Load<Unknown>("Data/x"), ResourceError);
    EXPECT_THROW(Resources::LoadAsync<Unknown>("Data/x"), ResourceError);
}

TEST_F(ResourcesTest, TheCacheSharesAnAssetWhileItIsHeldAndPerType) {
    Write("Data/notes.json", R"({"name": "Notes"})");
    auto first = Resources::Load<TextAsset>("Data/notes");
    auto again = Resources::Load<TextAsset>("Data/notes");
    // Shared pointers compare by address, so this proves one shared object and not merely equal
    // text.
    EXPECT_EQ(first, again);
    // The same file as another type is another asset.
    auto asTemplate = Resources::Load<GameObjectTemplate>("Data/notes");
    ASSERT_NE(asTemplate, nullptr);
    EXPECT_EQ(asTemplate->Name(), "Notes");

    // Entries are weak: once nobody holds the asset the file is read afresh.
    first.reset();
    // Both handles must go, since either would keep the entry alive. The template made from the
    // same file is still held, but as an entry of another type it does not keep the text asset
    // cached.
    again.reset();
    Write("Data/notes.json", R"({"name": "Changed"})");
    auto reread = Resources::Load<TextAsset>("Data/notes");
    EXPECT_EQ(reread->text(), R"({"name": "Changed"})");
}

TEST_F(ResourcesTest, UnloadAssetDropsTheCacheEntryButHoldersKeepTheirCopy) {
    Write("Data/notes.txt", "old");
    auto held = Resources::Load<TextAsset>("Data/notes");
    // Counted while the asset is held, because a weak entry lasts only that long. Comparing with
    // this number keeps the test independent of what else is cached.
    const std::size_t cached = Resources::CachedCount();
    Resources::UnloadAsset(held);
    EXPECT_EQ(Resources::CachedCount(), cached - 1);
    Write("Data/notes.txt", "new");
    auto fresh = Resources::Load<TextAsset>("Data/notes");
    EXPECT_NE(fresh, held);
    EXPECT_EQ(held->text(), "old");
    EXPECT_EQ(fresh->text(), "new");
    // Unloading what is not cached changes nothing.
    Resources::UnloadAsset(held);
    Resources::UnloadAsset(std::shared_ptr<TextAsset>());
    // The old asset has the same path as the fresh one, yet unloading it left the fresh entry in
    // place: the entry is matched by the object, not by its path. An empty pointer is accepted
    // too.
    EXPECT_EQ(Resources::Load<TextAsset>("Data/notes"), fresh);
}

TEST_F(ResourcesTest, LoadAsyncCompletesOnALaterFrameOnTheMainThread) {
    Write("Levels/1-tutorial.json", R"({"name": "Level"})");
    auto request = Resources::LoadAsync<GameObjectTemplate>("Levels/1-tutorial");
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);
    // Finished in the background, but handed over only when the frame loop drains.
    WorkerPool::WaitIdle();
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->progress(), 1.0f);
    ASSERT_NE(request->asset(), nullptr);
    EXPECT_EQ(request->asset()->Name(), "Level");
    // The background result enters the same cache, so a direct load now returns the very object
    // the request holds.
    EXPECT_EQ(request->asset(), Resources::Load<GameObjectTemplate>("Levels/1-tutorial"));
}

TEST_F(ResourcesTest, LoadAsyncOfACachedAssetStillWaitsForTheNextFrame) {
    Write("Data/notes.txt", "cached");
    auto held = Resources::Load<TextAsset>("Data/notes");
    auto request = Resources::LoadAsync<TextAsset>("Data/notes");
    // The asset is at hand already, but the request still reports nothing until a frame has run,
    // so callers see the same order of events with or without a cache hit.
    EXPECT_FALSE(request->isDone());
    DeliverBackgroundLoads();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), held);
}

// Both requests end with a null asset, and error() tells them apart: empty for a missing file, set
// for one that could not be parsed. Only the latter is checked for in the log.
TEST_F(ResourcesTest, LoadAsyncOfAMissingOrBrokenFileEndsWithNoAsset) {
    Write("Levels/broken.json", "[");
    auto missing = Resources::LoadAsync<GameObjectTemplate>("Levels/none");
    auto broken = Resources::LoadAsync<GameObjectTemplate>("Levels/broken");
    DeliverBackgroundLoads();
    ASSERT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_EQ(missing->error(), nullptr);
    ASSERT_TRUE(broken->isDone());
    EXPECT_EQ(broken->asset(), nullptr);
    EXPECT_NE(broken->error(), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Exception, "Levels/broken.json: malformed JSON"));
}

TEST_F(ResourcesTest, BackgroundLoadsAskedForDuringAHoldStartWhenTheLastHoldGoesInTheOrderAsked) {
    Write("Data/a.txt", "a");
    Write("Data/b.txt", "b");
    auto ask = [](const char* path) { return Resources::LoadAsync<TextAsset>(path); };
    // Kept behind pointers so that each hold can be ended at a chosen moment by reset().
    auto outer = std::make_unique<Resources::BackgroundLoadHold>();
    auto inner = std::make_unique<Resources::BackgroundLoadHold>();
    auto a = ask("Data/a");
    auto b = ask("Data/b");
    DeliverBackgroundLoads();
    EXPECT_FALSE(a->isDone()) << "held: not even read";
    inner.reset();
    DeliverBackgroundLoads();
    EXPECT_FALSE(b->isDone()) << "another hold still stands";
    // Rewriting the file now shows when it is read: the new text can only turn up if reading
    // waited for the last hold to end.
    Write("Data/a.txt", "a, read after the hold");
    outer.reset();
    DeliverBackgroundLoads();
    ASSERT_TRUE(a->isDone() && b->isDone());
    EXPECT_EQ(a->asset()->text(), "a, read after the hold");
    EXPECT_EQ(b->asset()->text(), "b");
    // Once no hold stands a load starts at once again.
    auto now = ask("Data/b");
    DeliverBackgroundLoads();
    EXPECT_TRUE(now->isDone());

    // A dropped hold forgets what waited: those requests never complete.
    Resources::BackgroundLoadHold dropped;
    auto forgotten = ask("Data/a");
    dropped.Drop();
    DeliverBackgroundLoads();
    EXPECT_FALSE(forgotten->isDone());
    // The dropped hold is still in scope here, yet this load completes, so Drop() ends the hold at
    // once and does not wait for its destructor.
    auto after = ask("Data/a");
    DeliverBackgroundLoads();
    EXPECT_TRUE(after->isDone());
}

// The request is taken by value, so the suspended coroutine keeps its own share of it. The two
// outputs are references and must outlive the task.
Task<void> AwaitLoad(std::shared_ptr<ResourceRequest<TextAsset>> request, std::string& text,
                     long long& frame) {
    auto asset = co_await *request;
    text = asset ? asset->text() : "<null>";
    frame = Time::frameCount();
}

TEST_F(ResourcesTest, ATaskCanAwaitARequestForItsAsset) {
    Write("Vortil/buildVersion.txt", "7");
    std::string text;
    long long frame = 0;
    auto request = Resources::LoadAsync<TextAsset>("Vortil/buildVersion");
    auto task = AwaitLoad(request, text, frame);
    EXPECT_FALSE(task.IsCompleted());
    WorkerPool::WaitIdle();
    Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(text, "7");
    // The count starts at 0 and one frame was run, so the awaiter resumed within the frame that
    // delivered the asset.
    EXPECT_EQ(frame, 1);
    // A request already done resumes the awaiter at once.
    auto again = AwaitLoad(request, text, frame);
    // No frame runs between the call and this check, so the whole coroutine must have finished
    // inside the call.
    EXPECT_TRUE(again.IsCompleted());
}

TEST_F(ResourcesTest, DataAssetsAreReadFromTheirRecordsWithAssetReferences) {
    Write("Levels/a.json", R"({"name": "A"})");
    Write("Levels/b.json", R"({"name": "B"})");
    Write("Data/GameParameter.json", R"({
        "type": "Tuning",
        "EnemyColors": [[1, 0, 0], "#00ff0080"],
        "Levels": [{"asset": "Levels/a"}, null, {"asset": "Levels/b"}]
    })");
    auto tuning = Resources::Load<Tuning>("Data/GameParameter");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->MaxStamina, 30.0f);  // left out: the default stays
    ASSERT_EQ(tuning->EnemyColors.size(), 2u);
    EXPECT_EQ(tuning->EnemyColors[0], Color(1, 0, 0, 1));
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502. The three-number
    // colour above gets alpha 1.
    EXPECT_NEAR(tuning->EnemyColors[1].a, 128.0f / 255.0f, 1e-6);
    ASSERT_EQ(tuning->Levels.size(), 3u);
    // References are resolved through the cache, so the list holds the same object a direct load
    // returns.
    EXPECT_EQ(tuning->Levels[0], Resources::Load<GameObjectTemplate>("Levels/a"));
    EXPECT_EQ(tuning->Levels[1], nullptr);
    EXPECT_EQ(tuning->Levels[2]->Name(), "B");
}

TEST_F(ResourcesTest, BadDataAssetsNameTheFileAndTheField) {
    // Messages narrow down from file to type, field and list index, then give the reason. In the
    // last case the record names itself; without that check, loading it would need itself loaded
    // first.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"MaxStamina": 3})", "Data/T.json: type: expected \"Tuning\""},
        {R"({"type": "Other"})", "Data/T.json: type: is 'Other', expected 'Tuning'"},
        {R"({"type": "Tuning", "MaxStamina": "far"})",
         "Data/T.json: Tuning.MaxStamina: expected a number"},
        {R"({"type": "Tuning", "Speed": 1})", "Data/T.json: Tuning.Speed: unknown field"},
        {R"({"type": "Tuning", "EnemyColors": [[1, 0]]})",
         "Data/T.json: Tuning.EnemyColors[0]: expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\""},
        {R"({"type": "Tuning", "Levels": [{"asset": "Levels/none"}]})",
         "Data/T.json: Tuning.Levels[0]: no GameObjectTemplate at 'Levels/none'"},
        {R"({"type": "Tuning", "Levels": [{"asset": "../x"}]})",
         "Data/T.json: Tuning.Levels[0]: resource path '../x' refused"},
        {R"({"type": "Tuning", "fallback": {"asset": "Data/T"}})",
         "Data/T.json: Tuning.fallback: 'Data/T' refers back to the asset being loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // One file serves all cases: a load that fails leaves no asset behind that could hide the
        // next content.
        Write("Data/T.json", c.json);
        try {
            Resources::Load<Tuning>("Data/T");
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(ResourcesTest, TheEngineFoldersRegisterTheirTypesWithoutClashingAndMayDoSoAgain) {
    ASSERT_NO_THROW(RegisterEngineTypes());
    // The second call repeats registrations already made, which must not count as a clash.
    ASSERT_NO_THROW(RegisterEngineTypes());
    EXPECT_TRUE(Resources::HasLoader<AudioClip>());
}

}  // namespace
