/*
 * Checks the clip cache of the sound manager: loading by name, the order of recent use, reference
 * counts and unloading. Load returns a shared clip at once and the resource arrives over later
 * frames, while ManualUpdate lets the cache take in the result and evict what exceeds its size. A
 * clip is held by calling Refer and let go by TryUnload, and a held clip survives both eviction
 * and UnloadUnused. Tests keep their own shared pointers, so a clip can still be examined after
 * the cache has dropped it.
 */
#include <gtest/gtest.h>

#include "tests/sound/SoundFixture.h"

using Vortil::SoundManager;
using ClipManager = SoundManager::ClipManager;

namespace {

class ClipManagerTest : public Testing::SoundFixture {
protected:
    // Asks for each name, in order, and steps frames until every request is done.
    std::vector<std::shared_ptr<SoundManager::Clip>> LoadAll(
        ClipManager& cache, const std::vector<std::string>& names) {
        std::vector<std::shared_ptr<SoundManager::Clip>> clips;
        for (const auto& name : names) clips.push_back(cache.Load(name));
        // Waits for the requests alone and never updates the cache, so a test decides itself when
        // finished loads are noticed and eviction takes place.
        FramesUntilLoaded([&] {
            for (auto& clip : clips)
                if (!clip->loadRequest->isDone()) return false;
            return true;
        });
        return clips;
    }
};

}  // namespace

TEST_F(ClipManagerTest, EvictsTheLeastRecentUnheldClipsAboveTheCacheSize) {
    struct Case {
        const char* what;
        std::vector<int> held;  // indices into a, b, c
        const char* askedAgain;
        std::vector<std::string> kept;  // most recent first
    };
    // Loading tap, hit, shot ranks them shot, hit, tap, one more than the size of 2. With tap
    // held, hit goes instead. With all held, the cache stays at three. Asking for tap again makes
    // the order tap, shot, hit, so hit goes.
    const Case cases[] = {
        {"none held: the least recent goes", {}, nullptr, {"shot", "hit"}},
        {"least recent held: the next one up goes", {0}, nullptr, {"shot", "tap"}},
        {"all held: none goes", {0, 1, 2}, nullptr, {"shot", "hit", "tap"}},
        {"asked again: moved to the front", {}, "tap", {"tap", "shot"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClipManager cache("Sounds", 2);
        auto clips = LoadAll(cache, {"tap", "hit", "shot"});
        for (int i : c.held) clips[static_cast<std::size_t>(i)]->Refer();
        if (c.askedAgain) {
            EXPECT_EQ(cache.Load(c.askedAgain), clips[0]);
        }
        // The first update since loading, which both completes the clips and evicts.
        cache.ManualUpdate(0);
        EXPECT_EQ(cache.RankedNames(), c.kept);
        EXPECT_EQ(cache.Count(), static_cast<int>(c.kept.size()));
        for (auto& clip : clips) EXPECT_FALSE(clip->Loading());
        cache.Dispose();
    }
}

TEST_F(ClipManagerTest, AMissingResourceIsLoggedOnceAndKeptFailed) {
    ClipManager cache("Sounds", 4);
    auto clip = cache.Load("nope");
    EXPECT_TRUE(cache.IsLoading("nope"));
    FramesUntilLoaded([&] {
        cache.ManualUpdate(0);
        return !cache.IsLoading("nope");
    });
    Frames(5);
    // More updates after the failure, to show that it is logged when it is noticed and not on each
    // update.
    for (int i = 0; i < 5; ++i) cache.ManualUpdate(0);

    EXPECT_TRUE(clip->Exception());
    EXPECT_EQ(clip->AudioClip(), nullptr);
    EXPECT_EQ(clip->Length(), 0.0f);
    EXPECT_EQ(cache.Load("nope"), clip);  // not retried
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);
    EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "can't load asset name=nope"));

    // A failed clip that nobody holds counts as unused. Dropping it is what allows the name to be
    // tried again.
    cache.UnloadUnused();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_NE(cache.Load("nope"), clip);  // a new load after unloading
    cache.Dispose();
}

TEST_F(ClipManagerTest, TryUnloadDropsOneReferenceAndUnloadsOnlyALoadedClipNobodyHolds) {
    ClipManager cache("Sounds", 8);
    auto clips = LoadAll(cache, {"hit", "tap"});
    cache.ManualUpdate(0);
    clips[0]->Refer();
    clips[1]->Refer();
    clips[1]->Refer();

    // The count of hit falls from 1 to 0, so it is unloaded. For tap it falls from 2 to 1 further
    // down, so that clip stays and keeps its length.
    cache.TryUnload("hit");
    EXPECT_EQ(clips[0]->referenceCount, 0);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.GetClipLength("hit"), 0.0f);
    EXPECT_EQ(clips[0]->loadRequest, nullptr);  // disposed

    cache.TryUnload("tap");
    EXPECT_EQ(clips[1]->referenceCount, 1);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_NEAR(cache.GetClipLength("tap"), 0.07f, 1e-3f);

    auto loading = cache.Load("slash");  // still loading: never unloaded by TryUnload
    cache.TryUnload("slash");
    EXPECT_EQ(cache.Count(), 2);
    // The count drops even though the clip stays in the cache: it was never referred to, so it
    // goes from 0 to -1.
    EXPECT_EQ(loading->referenceCount, -1);
    cache.TryUnload("not cached");  // nothing to do
    cache.Dispose();
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(ClipManagerTest, UnloadUnusedKeepsHeldAndLoadingClipsWhateverTheSize) {
    // The size is far above the number of clips, so nothing here can be evicted for lack of room
    // and each removal is the work of UnloadUnused.
    ClipManager cache("Sounds", 32);
    auto clips = LoadAll(cache, {"tap", "hit", "shot"});
    cache.ManualUpdate(0);
    clips[1]->Refer();
    auto loading = cache.Load("slash");
    cache.UnloadUnused();
    // Neither tap nor shot is held, so both go. The slash clip stays because it is still loading,
    // and ranks first as the latest one asked for.
    EXPECT_EQ(cache.RankedNames(), (std::vector<std::string>{"slash", "hit"}));
    EXPECT_TRUE(loading->Loading());
    cache.Dispose();
}

TEST_F(ClipManagerTest, JoinsTheRootPathAndTheNameWithOneSlash) {
    struct Case {
        const char* root;
        const char* name;
        bool found;
    };
    // The root is given with and without a closing slash, and both must lead to Sounds/hit.
    for (const auto& c : {Case{"Sounds", "hit", true}, Case{"Sounds/", "hit", true},
                          Case{"", "Sounds/hit", true}, Case{"", "hit", false}}) {
        SCOPED_TRACE(std::string(c.root) + " + " + c.name);
        ClipManager cache(c.root, 4);
        auto clip = cache.Load(c.name);
        FramesUntilLoaded([&] {
            cache.ManualUpdate(0);
            return !clip->Loading();
        });
        EXPECT_EQ(clip->AudioClip() != nullptr, c.found);
        EXPECT_EQ(clip->Name(), c.name);  // the key has no root
        cache.Dispose();
    }
}

TEST_F(ClipManagerTest, ANameThatIsNoResourcePathFailsAtOnceAndIsKeptFailed) {
    ClipManager cache("Sounds", 4);
    // The first name steps up out of the root and the last has an empty part between two slashes.
    // They fail inside Load, with no frame or update needed.
    for (const char* name : {"../secret", "", "a//b"}) {
        SCOPED_TRACE(name);
        auto clip = cache.Load(name);
        EXPECT_FALSE(clip->Loading());
        EXPECT_TRUE(clip->Exception());
        EXPECT_EQ(cache.Load(name), clip);
    }
    // Six loads give three log entries: the second Load of a name returns the failed clip without
    // trying again.
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 3u);
    EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "can't load asset name=../secret"));
    cache.Dispose();
}
