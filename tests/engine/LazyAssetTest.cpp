#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/LazyAsset.h"
#include "engine/resources/Resources.h"
#include "support/ResourceFixture.h"

using namespace Engine;

namespace {

// A bundle of templates as the game keeps its levels, and the same read at once.
struct Bundle {
    std::vector<LazyAsset<const GameObjectTemplate>> Levels;
};
struct EagerBundle {
    std::vector<std::shared_ptr<const GameObjectTemplate>> Levels;
};
// A component naming a template it may make later.
class Spawner : public Component {
public:
    LazyAsset<const GameObjectTemplate> prefab;
};

std::string GoodLevel(const char* name) {
    return std::string(R"({"name": ")") + name + R"("})";
}

class LazyAssetTest : public Testing::ResourceFixture {
protected:
    LazyAssetTest() {
        ComponentRegistry::RegisterAsset<Bundle>("Bundle").Field("Levels", &Bundle::Levels);
        ComponentRegistry::RegisterAsset<EagerBundle>("EagerBundle")
            .Field("Levels", &EagerBundle::Levels);
        ComponentRegistry::Register<Spawner>("Spawner").Field("prefab", &Spawner::prefab);
    }

    std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(LazyAssetTest, AReferenceReadsOnlyItsPathAndLoadsTheAssetWhenFirstAskedFor) {
    Write("Data/B.json", R"({"type": "Bundle", "Levels": [{"asset": "Levels/A"}, null]})");
    const auto bundle = Resources::Load<Bundle>("Data/B");
    ASSERT_EQ(bundle->Levels.size(), 2u);
    const LazyAsset<const GameObjectTemplate>& level = bundle->Levels[0];
    EXPECT_EQ(level.path(), "Levels/A");
    EXPECT_FALSE(level.loaded());
    EXPECT_EQ(bundle->Levels[1], nullptr);
    EXPECT_EQ(bundle->Levels[1].Get(), nullptr);

    // The file is read only now: it did not even exist when the bundle was.
    Write("Levels/A.json", GoodLevel("A"));
    const auto copy = level;
    const auto first = copy.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "A");
    EXPECT_TRUE(level.loaded());
    EXPECT_EQ(level.Get(), first);  // one load, shared by copies
    EXPECT_EQ(first, Resources::Load<GameObjectTemplate>("Levels/A"));
}

TEST_F(LazyAssetTest, ItsErrorsAreWordForWordThoseOfTheSameReferenceReadAtOnce) {
    Write("Levels/Bad.json", R"({"name": "Bad", "components": [{"type": "Nope"}]})");
    Write("Levels/Broken.json", R"({"name": )");
    Write("Levels/Good.json", GoodLevel("Good"));
    const char* named[] = {"Levels/Missing", "Levels/Bad", "Levels/Broken"};
    for (const char* path : named) {
        SCOPED_TRACE(path);
        const std::string levels =
            std::string(R"("Levels": [{"asset": "Levels/Good"}, {"asset": ")") + path + "\"}]}";
        Write("Data/Lazy.json", R"({"type": "Bundle", )" + levels);
        Write("Data/Eager.json", R"({"type": "EagerBundle", )" + levels);
        const std::string eager = ErrorOf([] { Resources::Load<EagerBundle>("Data/Eager"); });
        ASSERT_NE(eager, "no error");

        const auto bundle = Resources::Load<Bundle>("Data/Lazy");
        const std::string lazy = ErrorOf([&] { bundle->Levels[1].Get(); });
        // Where the naming data's file and field are in it, they are the lazy one's.
        std::string expected = eager;
        const std::string eagerData = "Data/Eager.json: EagerBundle.";
        if (expected.rfind(eagerData, 0) == 0)
            expected.replace(0, eagerData.size(), "Data/Lazy.json: Bundle.");
        EXPECT_EQ(lazy, expected);
        EXPECT_EQ(ErrorOf([&] { bundle->Levels[1].Get(); }), lazy);  // not loaded again
        EXPECT_TRUE(bundle->Levels[1].loaded());
        Resources::UnloadAll();
    }
    // A path that cannot be a resource is refused as the data is read.
    Write("Data/Lazy.json", R"({"type": "Bundle", "Levels": [{"asset": "../x"}]})");
    EXPECT_EQ(ErrorOf([] {
                  Resources::Load<Bundle>("Data/Lazy");
              }).rfind("Data/Lazy.json: Bundle.Levels[0]: resource path '../x' refused", 0),
              0u);
}

TEST_F(LazyAssetTest, LoadingTheRestLoadsEveryOneNotAskedForAndThrowsTheFirstFailureAsRead) {
    Write("Levels/A.json", GoodLevel("A"));
    Write("Levels/B.json", R"({"name": "B", "position": "far"})");
    Write("Levels/D.json", GoodLevel("D"));
    Write("Data/B.json", R"({"type": "Bundle", "Levels": [{"asset": "Levels/A"},
        {"asset": "Levels/B"}, {"asset": "Levels/C"}, {"asset": "Levels/D"}]})");
    // A template's own lazy reference is kept by it, and checked with the rest.
    Write("Prefabs/S.json",
          R"({"name": "S", "components": [{"type": "Spawner", "prefab": {"asset": "Nowhere"}}]})");
    const auto bundle = Resources::Load<Bundle>("Data/B");
    const auto spawner = Resources::Load<GameObjectTemplate>("Prefabs/S");
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(bundle->Levels[0].Get(), nullptr);

    const std::string error = ErrorOf(LoadLazyAssets);
    EXPECT_EQ(error.rfind("Levels/B.json: B: position: ", 0), 0u) << error;
    for (const auto& level : bundle->Levels) EXPECT_TRUE(level.loaded()) << level.path();
    EXPECT_EQ(bundle->Levels[3].Get()->Name(), "D");
    EXPECT_EQ(ErrorOf([&] { bundle->Levels[2].Get(); }),
              "Data/B.json: Bundle.Levels[2]: no GameObjectTemplate at 'Levels/C'");
    // The spawner's failure was behind the bundle's in reading order; a second pass has
    // nothing left to load.
    EXPECT_EQ(ErrorOf(LoadLazyAssets), "no error");
}

TEST_F(LazyAssetTest, ATemplatesLazyReferenceFailsWhenTheRestAreLoadedNamingItsObjectAndField) {
    Write("Prefabs/S.json", R"({"name": "S", "children": [{"name": "Gun", "components":
        [{"type": "Spawner", "prefab": {"asset": "Nowhere"}}]}]})");
    auto spawner = Resources::Load<GameObjectTemplate>("Prefabs/S");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(ErrorOf(LoadLazyAssets),
              "Prefabs/S.json: S/Gun: Spawner.prefab: no GameObjectTemplate at 'Nowhere'");
    // Once nobody holds the template, nothing of it is left to load.
    Write("Prefabs/T.json", R"({"name": "T", "components":
        [{"type": "Spawner", "prefab": {"asset": "Nowhere"}}]})");
    ASSERT_NE(Resources::Load<GameObjectTemplate>("Prefabs/T"), nullptr);
    EXPECT_EQ(ErrorOf(LoadLazyAssets), "no error");
}

}  // namespace
