/*
 * Writes JSON templates to resource files, loads them, instantiates them into the world and checks
 * the resulting objects or the exact error text. Badly typed settings and bad structure fail at
 * load, while references, property setters, custom readers and the objects that overrides name are
 * checked by Instantiate. The test components note their lifecycle calls in a journal owned by the
 * fixture, which shows when they woke. Loaded resources are shared by path, so the tests that
 * rewrite a file call UnloadAll before loading it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/WorkerPool.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "support/ResourceFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Points at the current fixture's calls_ while a TemplateTest lives and is null otherwise, in
// which case Note does nothing. Components are created through the registry, so they have no
// direct way to the fixture.
std::vector<std::string>* journal = nullptr;  // lifecycle calls of the test components
void Note(const std::string& what) {
    if (journal) journal->push_back(what);
}

// The order matters: a template may give the number instead of the name, and one test expects 1 to
// mean Chase.
enum class Mode { Idle, Chase };

// A plain record used as the type of a field, not a component. Its defaults are tested too: a
// template that sets only drops must leave armor at 1 and regen at 0.5.
struct Stats {
    int armor = 1;
    float regen = 0.5f;
    std::vector<int> drops;
};

// Carries fields of many types so that one component can exercise the setting readers. Registering
// another field also changes the count of 22 that TypesRegisterOnceUnderOneName expects.
class Enemy : public Component {
public:
    int health = 1;
    float speed = 2;
    double weight = 0;
    bool boss = false;
    std::string label;
    Mode mode = Mode::Idle;
    Vector2 size;
    Vector3 offset;
    Vector4 plane;
    Quaternion facing;
    Color tint;
    Rect area;
    Stats stats;
    Ref<GameObject> target;
    Ref<Transform> muzzle;
    Ref<Enemy> buddy;
    std::vector<Ref<Enemy>> squad;
    std::shared_ptr<GameObjectTemplate> bullet;
    std::shared_ptr<TextAsset> note;
    // Registered with ranges.
    float reach = 1;
    // The range applies to each of the three numbers by itself, so one component outside -5 to 5
    // is enough to refuse the vector.
    Vector3 drift;
    int ammo = 0;

    // What Awake saw.
    int healthInAwake = -1;
    GameObject* targetInAwake = nullptr;

    // Copies the settings as they stand at this moment, so a test can tell that they were set
    // before Awake and not merely before Instantiate returned.
    void Awake() override {
        healthInAwake = health;
        targetInAwake = target.Get();
        Note("Awake " + gameObject().Name());
    }
    void OnEnable() override { Note("OnEnable " + gameObject().Name()); }
    void Start() override { Note("Start " + gameObject().Name()); }
};

// Abstract because of Shots, so a template cannot create one on its own. It is registered all the
// same, as the base of Gun and as a type that references can ask for.
class Weapon : public Component {
public:
    float damage = 1;
    virtual int Shots() const = 0;
};

class Gun : public Weapon {
public:
    float rate = 1;
    std::string pattern;
    int Shots() const override { return 1; }
    int ammo() const { return ammo_; }
    // The template's ammo setting goes through this setter. Its exception comes out of Instantiate
    // as a TemplateError with the object path and "Gun.ammo" put before the message.
    void SetAmmo(int ammo) {
        if (ammo < 0) throw std::invalid_argument("ammo cannot be negative");
        ammo_ = ammo;
    }

private:
    int ammo_ = 10;
};

// Holds one reference to a transform, one to a concrete component and one to an abstract base,
// which a Gun must be able to satisfy.
class Level : public Component {
public:
    float slowTime = 1;
    Ref<Transform> enemyParent;
    Ref<Enemy> first;
    Ref<Weapon> weapon;
};

// Runs for each fixture, so it has to be repeatable: registering a type again under the same name
// starts a fresh field list instead of adding to the old one.
void RegisterTestTypes() {
    // The error for an unknown mode lists the names in this order: "one of Idle, Chase".
    EnumNames<Mode>::Set({{"Idle", Mode::Idle}, {"Chase", Mode::Chase}});
    // RegisterRecord makes Stats readable as the value of a field; naming it as a component's type
    // is still an error.
    ComponentRegistry::RegisterRecord<Stats>("Stats")
        .Field("armor", &Stats::armor)
        .Field("regen", &Stats::regen)
        .Field("drops", &Stats::drops);
    ComponentRegistry::Register<Enemy>("Enemy")
        .Field("health", &Enemy::health)
        .Field("speed", &Enemy::speed)
        .Field("weight", &Enemy::weight)
        .Field("boss", &Enemy::boss)
        .Field("label", &Enemy::label)
        .Field("mode", &Enemy::mode)
        .Field("size", &Enemy::size)
        .Field("offset", &Enemy::offset)
        .Field("plane", &Enemy::plane)
        .Field("facing", &Enemy::facing)
        .Field("tint", &Enemy::tint)
        .Field("area", &Enemy::area)
        .Field("stats", &Enemy::stats)
        .Field("target", &Enemy::target)
        .Field("muzzle", &Enemy::muzzle)
        .Field("buddy", &Enemy::buddy)
        .Field("squad", &Enemy::squad)
        .Field("bullet", &Enemy::bullet)
        .Field("note", &Enemy::note)
        .Field("reach", &Enemy::reach, Range{0, 10})
        .Field("drift", &Enemy::drift, Range{-5, 5})
        .Field("ammo", &Enemy::ammo, Range{0, 99});
    ComponentRegistry::Register<Weapon>("Weapon").Field("damage", &Weapon::damage);
    // Base brings in the fields of Weapon, so settings for a Gun may also give damage. Property
    // reads and writes through member functions, which is how a private value with its own check
    // can be set.
    ComponentRegistry::Register<Gun>("Gun")
        .Base<Weapon>()
        .Field("rate", &Gun::rate)
        .Property("ammo", &Gun::ammo, &Gun::SetAmmo)
        .Custom("pattern", [](Gun& gun, const Json& value, ReadContext&) {
            // The type is tested first, so get is not called on a value that is not a string. An
            // empty word is refused as well, and the message thrown here ends up after
            // "Gun.pattern: ".
            if (!value.is_string() || value.get<std::string>().empty())
                throw std::runtime_error("a pattern is a word");
            gun.pattern = value.get<std::string>();
        });
    ComponentRegistry::Register<Level>("Level")
        .Field("slowTime", &Level::slowTime)
        .Field("enemyParent", &Level::enemyParent)
        .Field("first", &Level::first)
        .Field("weapon", &Level::weapon);
}

class TemplateTest : public Testing::ResourceFixture {
protected:
    // Registration comes before any test body, since loading a template looks its component types
    // up by name.
    TemplateTest() {
        RegisterTestTypes();
        journal = &calls_;
    }
    // The base fixture is destroyed after this class, when calls_ no longer exists. Clearing the
    // pointer first keeps a late lifecycle call from writing into a dead vector.
    ~TemplateTest() override { journal = nullptr; }

    std::shared_ptr<GameObjectTemplate> Load(const std::string& path) {
        auto t = Resources::Load<GameObjectTemplate>(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    // The message of the TemplateError that `action` throws ("" if none).
    static std::string ErrorOf(const std::function<void()>& action) {
        // Other exception types pass through and fail the test. An action that does not throw
        // gives "", which matches none of the expected messages.
        try {
            action();
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    }
    // The path starts below the given object, whose own name is not part of it. A wrong path
    // throws with its text, so a test stops there instead of using a null transform.
    static GameObject& Child(GameObject& go, const char* path) {
        Transform* t = go.transform().Find(path);
        if (!t) throw std::runtime_error(std::string("no child ") + path);
        return t->gameObject();
    }

    std::vector<std::string> calls_;
};

TEST_F(TemplateTest, BuildsTheTreeWithItsObjectsPlacementAndComponents) {
    Write("Prefabs/Crate.json", R"({
        "name": "Crate", "tag": "Wall", "layer": 10, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "children": [
            {"name": "Lid", "active": false, "position": {"y": 0.5}},
            {"components": [{"type": "Enemy"}, {"type": "Gun"}]}
        ]})");
    GameObject& crate = Instantiate(*Load("Prefabs/Crate"));
    EXPECT_EQ(crate.Name(), "Crate");
    EXPECT_EQ(crate.Tag(), "Wall");
    EXPECT_EQ(crate.Layer(), 10);
    EXPECT_EQ(crate.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(crate.transform().localEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(crate.transform().localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(crate.transform().childCount(), 2);
    GameObject& lid = crate.transform().GetChild(0).gameObject();
    EXPECT_EQ(lid.Name(), "Lid");
    EXPECT_FALSE(lid.activeSelf());
    // The object form names only y, and the components left out are 0.
    EXPECT_EQ(lid.transform().localPosition(), Vector3(0, 0.5f, 0));
    GameObject& unnamed = crate.transform().GetChild(1).gameObject();
    // The name that an object gets when its template entry has none.
    EXPECT_EQ(unnamed.Name(), "GameObject");
    EXPECT_NE(unnamed.GetComponent<Enemy>(), nullptr);
    EXPECT_NE(unnamed.GetComponent<Gun>(), nullptr);
}

TEST_F(TemplateTest, SettingsOfEverySupportedKindAreRead) {
    Write("Data/note.txt", "hello");
    Write("Prefabs/Bullet.json", R"({"name": "Bullet"})");
    // Asset paths leave out the file extension: "Data/note" finds note.txt. The reach, drift and
    // ammo settings sit on the ends of their ranges, and stats gives just one of its three parts.
    Write("Prefabs/E.json", R"({"name": "E", "components": [{"type": "Enemy",
        "health": 3, "speed": 1.5, "weight": 2.25, "boss": true, "label": "Grunt", "mode": "Chase",
        "size": [1, 2], "offset": [1, 2, 3], "plane": [0, 1, 0, 4], "facing": [0, 180, 0],
        "tint": "#FF800040", "area": {"x": 1, "y": 2, "width": 3, "height": 4},
        "stats": {"drops": [4, 5]},
        "bullet": {"asset": "Prefabs/Bullet"}, "note": {"asset": "Data/note"},
        "reach": 10, "drift": [-5, 0, 5], "ammo": 99}]})");
    auto& e = *Instantiate(*Load("Prefabs/E")).GetComponent<Enemy>();
    EXPECT_EQ(e.health, 3);
    EXPECT_EQ(e.speed, 1.5f);
    EXPECT_EQ(e.weight, 2.25);
    EXPECT_TRUE(e.boss);
    EXPECT_EQ(e.label, "Grunt");
    EXPECT_EQ(e.mode, Mode::Chase);
    EXPECT_EQ(e.size, Vector2(1, 2));
    EXPECT_EQ(e.offset, Vector3(1, 2, 3));
    EXPECT_EQ(e.plane, Vector4(0, 1, 0, 4));
    // Compared by the angle between the rotations, because the conversion from degrees rounds and
    // two quaternions of opposite sign are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(e.facing, Quaternion::Euler(0, 180, 0)), 0.0f, 1e-2);
    // Two hex digits per channel: FF is 255 and gives 1, 80 is 128, 00 is 0, and the last pair,
    // 40, is an alpha of 64, each divided by 255.
    EXPECT_EQ(e.tint, Color(1, 128.0f / 255, 0, 64.0f / 255));
    EXPECT_EQ(e.area, Rect(1, 2, 3, 4));
    // A record keeps the parts a template leaves out.
    EXPECT_EQ(e.stats.armor, 1);
    EXPECT_EQ(e.stats.regen, 0.5f);
    EXPECT_EQ(e.stats.drops, (std::vector<int>{4, 5}));
    // Pointers are compared: the field holds the same shared template that a later load of that
    // path returns.
    EXPECT_EQ(e.bullet, Resources::Load<GameObjectTemplate>("Prefabs/Bullet"));
    ASSERT_NE(e.note, nullptr);
    EXPECT_EQ(e.note->text(), "hello");
    // The ends of a range are in it.
    EXPECT_EQ(e.reach, 10.0f);
    EXPECT_EQ(e.drift, Vector3(-5, 0, 5));
    EXPECT_EQ(e.ammo, 99);
}

TEST_F(TemplateTest, EnumsTakeANameOrANumber) {
    Write("A.json", R"({"components": [{"type": "Enemy", "mode": 1}]})");
    Write("B.json", R"({"components": [{"type": "Enemy", "mode": "Idle"}]})");
    EXPECT_EQ(Instantiate(*Load("A")).GetComponent<Enemy>()->mode, Mode::Chase);
    EXPECT_EQ(Instantiate(*Load("B")).GetComponent<Enemy>()->mode, Mode::Idle);
}

TEST_F(TemplateTest, BadSettingsFailAtLoadNamingFileObjectPathAndField) {
    struct Case {
        // A key and its value as JSON text. It is pasted after the "type" entry and its comma, so
        // it must not bring a comma of its own.
        const char* settings;
        const char* message;  // after "Levels/3.json: Level/Enemies/Enemy2: "
    } cases[] = {
        {R"("health": "three")", "Enemy.health: expected a number"},
        {R"("health": 1.5)", "Enemy.health: expected an integer"},
        {R"("health": 3000000000)",
         "Enemy.health: expected an integer from -2147483648 to 2147483647"},
        {R"("boss": 1)", "Enemy.boss: expected true or false"},
        {R"("label": 5)", "Enemy.label: expected a string"},
        {R"("mode": "Sprint")", "Enemy.mode: unknown Mode 'Sprint' (one of Idle, Chase)"},
        {R"("offset": [1, 2])", "Enemy.offset: expected an array of 3 numbers"},
        {R"("offset": {"x": 1, "q": 2})", "Enemy.offset: unknown component 'q'"},
        {R"("tint": "#12345")", "Enemy.tint: expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\""},
        {R"("tint": "#12345G")", "Enemy.tint: expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\""},
        {R"("area": [1, 2, 3])", "Enemy.area: expected an array of 4 numbers"},
        {R"("stats": {"armor": true})", "Enemy.stats.armor: expected a number"},
        {R"("stats": {"drops": [1, "x"]})", "Enemy.stats.drops[1]: expected a number"},
        {R"("stats": [1])", "Enemy.stats: expected an object of Stats settings"},
        {R"("target": "Player")", "Enemy.target: expected {\"ref\": \"Path/To/Object\"} or null"},
        {R"("buddy": {"ref": "x", "component": "Nope"})",
         "Enemy.buddy: unknown component type 'Nope'"},
        {R"("bullet": {"asset": "Prefabs/None"})",
         "Enemy.bullet: no GameObjectTemplate at 'Prefabs/None'"},
        {R"("bullet": {"asset": "/abs"})",
         "Enemy.bullet: resource path '/abs' refused: it is absolute"},
        {R"("bullet": "Prefabs/None")",
         "Enemy.bullet: expected {\"asset\": \"Resource/Path\"} or null"},
        {R"("hp": 3)", "Enemy.hp: unknown field"},
        // Numbers a float cannot hold would become infinity.
        {R"("speed": 1e39)", "Enemy.speed: 1e+39 is beyond the range of a float"},
        {R"("offset": [1e39, 0, 0])", "Enemy.offset: 1e+39 is beyond the range of a float"},
        {R"("offset": {"z": -1e300})", "Enemy.offset: -1e+300 is beyond the range of a float"},
        {R"("tint": [1, 1e39, 0])", "Enemy.tint: 1e+39 is beyond the range of a float"},
        {R"("area": {"width": 1e39})", "Enemy.area: 1e+39 is beyond the range of a float"},
        {R"("stats": {"regen": 1e308})",
         "Enemy.stats.regen: 1e+308 is beyond the range of a float"},
        // Fields registered with a range.
        {R"("reach": -1e38)", "Enemy.reach: -1e+38 is outside the range 0 to 10"},
        {R"("reach": 10.5)", "Enemy.reach: 10.5 is outside the range 0 to 10"},
        {R"("reach": 1e308)", "Enemy.reach: 1e+308 is beyond the range of a float"},
        {R"("drift": [0, 0, 1e38])", "Enemy.drift: 1e+38 is outside the range -5 to 5"},
        {R"("ammo": -1)", "Enemy.ammo: -1 is outside the range 0 to 99"},
    };
    // The float limit is tested before a registered range. For reach, 1e308 is reported as too
    // large for a float, whereas -1e38 fits in a float and is reported as outside 0 to 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Write("Levels/3.json",
              std::string(R"({"name": "Level", "children": [{"name": "Enemies", "children": [
            {"name": "Enemy1"}, {"name": "Enemy2", "components": [{"type": "Enemy", )") +
                  c.settings + "}]}]}]}");
        // Clears what earlier cases loaded, so the file just rewritten under the same path is read
        // again.
        Resources::UnloadAll();
        // Nothing is instantiated here, which shows that these errors come from loading alone.
        EXPECT_EQ(ErrorOf([&] { Resources::Load<GameObjectTemplate>("Levels/3"); }),
                  std::string("Levels/3.json: Level/Enemies/Enemy2: ") + c.message);
    }
    // The same kind of error once more, now read through the separate accessors of the exception
    // instead of its joined message.
    try {
        Write("Levels/3.json", R"({"name": "Level", "children": [{"name": "Enemy2", "components": [
            {"type": "Enemy", "health": "x"}]}]})");
        Resources::UnloadAll();
        Resources::Load<GameObjectTemplate>("Levels/3");
        // Reached only if the load did not throw.
        FAIL();
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.file(), "Levels/3.json");
        EXPECT_EQ(e.objectPath(), "Level/Enemy2");
        EXPECT_EQ(e.field(), "Enemy.health");
        EXPECT_EQ(e.problem(), "expected a number");
    }
}

TEST_F(TemplateTest, BadStructureFailsAtLoad) {
    // Loading A pulls in B, which names A again while A is still being loaded. The error is
    // therefore reported at the entry in B, the place where the circle closes.
    Write("Prefabs/A.json", R"({"name": "A", "children": [{"template": "Prefabs/B"}]})");
    Write("Prefabs/B.json", R"({"name": "B", "children": [{"template": "Prefabs/A"}]})");
    struct Case {
        const char* json;
        // Errors found before an object has a usable name, such as a name of 7 or a top-level
        // array, have no object path after the file.
        const char* message;  // after "L.json: "
    } cases[] = {
        {R"({"name": "L", "layer": 40})", "L: layer: expected an integer from 0 to 31"},
        {R"({"name": "L", "position": [1e39, 0, 0]})",
         "L: position: 1e+39 is beyond the range of a float"},
        {R"({"name": "L", "colour": 1})", "L: colour: unknown key"},
        {R"({"name": 7})", "name: expected a string"},
        {R"({"name": "L", "children": {}})", "L: children: expected an array of objects"},
        {R"({"name": "L", "children": [{"name": "C", "active": "yes"}]})",
         "L/C: active: expected true or false"},
        {R"({"name": "L", "components": [{"speed": 1}]})",
         "L: components[0]: expected an object with a \"type\""},
        {R"({"name": "L", "components": [{"type": "Nope"}]})",
         "L: components[0]: unknown component type 'Nope'"},
        {R"({"name": "L", "components": [{"type": "Stats"}]})",
         "L: components[0]: 'Stats' is not a component type"},
        {R"({"name": "L", "components": [{"type": "Weapon"}]})",
         "L: components[0]: 'Weapon' cannot be created on its own"},
        {R"({"name": "L", "overrides": {}})",
         "L: overrides: only an instance of a template has overrides"},
        {R"({"name": "L", "children": [{"template": "Prefabs/None"}]})",
         "L: template: no template at 'Prefabs/None'"},
        {R"({"name": "L", "children": [{"template": "../x"}]})",
         "L: template: resource path '../x' refused: it contains '..'"},
        {R"({"name": "L", "children": [{"template": "Prefabs/E", "overrides": {"Body": {"Enemy": {"health": "x"}}}}]})",
         "L/E/Body: Enemy.health: expected a number"},
        {R"({"name": "L", "children": [{"template": "Prefabs/E", "overrides": {"Body": {"Nope": {}}}}]})",
         "L/E: overrides.Body.Nope: unknown component type 'Nope'"},
        {R"({"type": "GameParameter"})",
         "type: this is a data asset (GameParameter), not an object template"},
        {R"([1, 2])", "expected an object"},
    };
    // Used by the two cases with overrides. Both fail at load, so the settings and component types
    // inside overrides are checked that early.
    Write("Prefabs/E.json", R"({"name": "E", "children": [{"name": "Body"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write("L.json", c.json);
        Resources::UnloadAll();
        EXPECT_EQ(ErrorOf([&] { Resources::Load<GameObjectTemplate>("L"); }),
                  std::string("L.json: ") + c.message);
    }
    // Templates that include each other would never end.
    EXPECT_EQ(ErrorOf([&] { Resources::Load<GameObjectTemplate>("Prefabs/A"); }),
              "Prefabs/B.json: B: template: 'Prefabs/A' includes itself");
}

TEST_F(TemplateTest, ReferencesResolveToObjectsOfTheSameInstance) {
    // Paths start at the root of the template, not at the object that holds the reference. Both ""
    // and "." mean the root itself, null leaves a reference empty, and "component" names the type
    // to look for on the object.
    Write("Levels/1.json", R"({"name": "Level",
        "components": [{"type": "Level", "enemyParent": {"ref": "Enemies"}, "first": {"ref": "Enemies/E1"},
                        "weapon": {"ref": "Enemies/E2/Muzzle", "component": "Weapon"}}],
        "children": [{"name": "Enemies", "children": [
            {"name": "E1", "components": [{"type": "Enemy", "target": {"ref": ""}, "muzzle": {"ref": "Enemies/E1/Muzzle"},
                "buddy": {"ref": "Enemies/E2"},
                "squad": [{"ref": "Enemies/E1"}, {"ref": "Enemies/E2", "component": "Enemy"}, null]}],
             "children": [{"name": "Muzzle"}]},
            {"name": "E2", "components": [{"type": "Enemy", "target": {"ref": "."}, "buddy": null}],
             "children": [{"name": "Muzzle", "components": [{"type": "Gun"}]}]}]}]})");
    auto tmpl = Load("Levels/1");
    GameObject& a = Instantiate(*tmpl);
    // A second instance of the same template shows that each one resolves its references within
    // itself: a pointer into the other tree would fail for one of the two.
    GameObject& b = Instantiate(*tmpl);
    for (GameObject* level : {&a, &b}) {
        auto& l = *level->GetComponent<Level>();
        auto* e1 = Child(*level, "Enemies/E1").GetComponent<Enemy>();
        auto* e2 = Child(*level, "Enemies/E2").GetComponent<Enemy>();
        // A reference to a transform names the object, and the object's transform is what it
        // yields.
        EXPECT_EQ(l.enemyParent.Get(), &Child(*level, "Enemies").transform());
        EXPECT_EQ(l.first.Get(), e1);
        // The reference asks for a Weapon and is satisfied by the Gun on that object, so derived
        // types count.
        EXPECT_EQ(l.weapon.Get(), Child(*level, "Enemies/E2/Muzzle").GetComponent<Gun>());
        EXPECT_EQ(e1->target.Get(), level);
        EXPECT_EQ(e1->muzzle.Get(), &Child(*level, "Enemies/E1/Muzzle").transform());
        EXPECT_EQ(e1->buddy.Get(), e2);
        ASSERT_EQ(e1->squad.size(), 3u);
        EXPECT_EQ(e1->squad[0].Get(), e1);
        EXPECT_EQ(e1->squad[1].Get(), e2);
        // A null in a list keeps its place as an empty reference, so the entries after it would
        // not shift.
        EXPECT_EQ(e1->squad[2].Get(), nullptr);
        EXPECT_EQ(e2->target.Get(), level);
        EXPECT_EQ(e2->buddy.Get(), nullptr);
    }
    // Weak, like every reference: destroying the target clears it.
    auto* e1 = Child(a, "Enemies/E1").GetComponent<Enemy>();
    // The object is gone as soon as this returns, so the reference can be checked without stepping
    // a frame.
    DestroyImmediate(Child(a, "Enemies/E2"));
    EXPECT_EQ(e1->buddy.Get(), nullptr);
}

TEST_F(TemplateTest, AwakeAndOnEnableRunBeforeInstantiateReturnsWithSettingsAndReferencesSet) {
    Write("Levels/1.json", R"({"name": "Level", "children": [
        {"name": "Player"},
        {"name": "Enemy", "components": [{"type": "Enemy", "health": 4, "target": {"ref": "Player"}}]},
        {"name": "Off", "active": false, "components": [{"type": "Enemy"}]}]})");
    GameObject& level = Instantiate(*Load("Levels/1"));
    // Only the active enemy is listed. The inactive one was created too, but it has not been
    // woken.
    EXPECT_EQ(calls_, (std::vector<std::string>{"Awake Enemy", "OnEnable Enemy"}));
    auto* enemy = Child(level, "Enemy").GetComponent<Enemy>();
    EXPECT_EQ(enemy->healthInAwake, 4);
    EXPECT_EQ(enemy->targetInAwake, &Child(level, "Player"));
    Frames(1);
    // Start waits for the first frame, unlike Awake and OnEnable, which ran inside Instantiate.
    EXPECT_EQ(calls_.back(), "Start Enemy");
    // An inactive object wakes when it is first activated.
    Child(level, "Off").SetActive(true);
    // Activation adds Awake and then OnEnable at once. With three calls noted before, the list has
    // five entries and Awake is the one at index 3, second from the end.
    EXPECT_EQ(calls_[calls_.size() - 2], "Awake Off");
}

TEST_F(TemplateTest, NestedTemplatesTakeTheirOverrides) {
    // The reference "." is written in this file, so it must mean the root of each instance,
    // wherever a level places it.
    Write("Prefabs/Enemy.json", R"({"name": "Enemy", "layer": 8,
        "components": [{"type": "Enemy", "health": 1, "speed": 4, "buddy": {"ref": "."}}],
        "children": [{"name": "Body", "children": [{"name": "Gun", "components": [{"type": "Gun", "rate": 2}]}]}]})");
    // An override key is either a component type, which applies to the root of the instance, or an
    // object path that holds settings by component type. "Enemy" is the first kind, "Body/Gun" and
    // "." the second. An instance may also replace the name and position and add children of its
    // own.
    Write("Levels/3.json", R"({"name": "Level", "children": [
        {"name": "Player"},
        {"name": "Enemies", "children": [
            {"template": "Prefabs/Enemy", "name": "Enemy2", "position": [2, 0, 0],
             "overrides": {"Enemy": {"health": 3, "target": {"ref": "Player"}},
                           "Body/Gun": {"Gun": {"rate": 5, "damage": 7}}},
             "children": [{"name": "Hat"}]},
            {"template": "Prefabs/Enemy", "overrides": {".": {"Enemy": {"label": "plain"}}}}]}]})");
    GameObject& level = Instantiate(*Load("Levels/3"));
    GameObject& enemy2 = Child(level, "Enemies/Enemy2");
    auto& e2 = *enemy2.GetComponent<Enemy>();
    EXPECT_EQ(e2.health, 3);
    EXPECT_EQ(e2.speed, 4.0f);                            // from the nested template
    EXPECT_EQ(e2.target.Get(), &Child(level, "Player"));  // written in the level: from its root
    EXPECT_EQ(e2.buddy.Get(), &e2);  // written in the prefab: from the instance root
    // Overrides are in place before Awake: the component saw 3, not the 1 of its prefab.
    EXPECT_EQ(e2.healthInAwake, 3);
    EXPECT_EQ(enemy2.Layer(), 8);
    EXPECT_EQ(enemy2.transform().localPosition(), Vector3(2, 0, 0));
    auto& gun = *Child(enemy2, "Body/Gun").GetComponent<Gun>();
    EXPECT_EQ(gun.rate, 5.0f);
    // The damage field belongs to Weapon, so an override for a Gun reaches inherited fields as
    // well.
    EXPECT_EQ(gun.damage, 7.0f);
    EXPECT_NE(enemy2.transform().Find("Hat"), nullptr);

    // This instance gives no name and keeps the one of its prefab.
    GameObject& plain = Child(level, "Enemies/Enemy");
    // The first instance's overrides stay with it: health and the rate of the gun still have the
    // values of the shared prefab.
    EXPECT_EQ(plain.GetComponent<Enemy>()->health, 1);
    EXPECT_EQ(plain.GetComponent<Enemy>()->label, "plain");
    EXPECT_EQ(Child(plain, "Body/Gun").GetComponent<Gun>()->rate, 2.0f);
}

TEST_F(TemplateTest, AFailedInstantiateLeavesNothingInTheWorld) {
    Write(
        "Prefabs/Enemy.json",
        R"({"name": "Enemy", "components": [{"type": "Enemy"}], "children": [{"name": "Body"}]})");
    // Each json here loads without error and fails only when objects are built, where paths are
    // resolved and setters and custom readers run.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "Level", "children": [{"name": "A", "components": [{"type": "Enemy", "target": {"ref": "Nobody"}}]}]})",
         "Levels/4.json: Level/A: Enemy.target: no object 'Nobody' in the template"},
        {R"({"name": "Level", "children": [{"name": "A", "components": [{"type": "Enemy", "buddy": {"ref": "."}}]}]})",
         "Levels/4.json: Level/A: Enemy.buddy: 'Level' has no Enemy"},
        {R"({"name": "Level", "children": [{"name": "A"}], "components": [{"type": "Level", "first": {"ref": "A"}}]})",
         "Levels/4.json: Level: Level.first: 'A' has no Enemy"},
        {R"({"name": "Level", "components": [{"type": "Enemy"}, {"type": "Level", "weapon": {"ref": ".", "component": "Enemy"}}]})",
         "Levels/4.json: Level: Level.weapon: Enemy is not a Weapon"},
        {R"({"name": "Level", "components": [{"type": "Gun", "ammo": -1}]})",
         "Levels/4.json: Level: Gun.ammo: ammo cannot be negative"},
        {R"({"name": "Level", "components": [{"type": "Gun", "pattern": ""}]})",
         "Levels/4.json: Level: Gun.pattern: a pattern is a word"},
        {R"({"name": "Level", "children": [{"template": "Prefabs/Enemy", "overrides": {"Body/Nope": {"Enemy": {}}}}]})",
         "Levels/4.json: Level/Enemy: overrides.Body/Nope: no object 'Body/Nope' in Prefabs/Enemy"},
        {R"({"name": "Level", "children": [{"template": "Prefabs/Enemy", "overrides": {"Body": {"Enemy": {}}}}]})",
         "Levels/4.json: Level/Enemy/Body: overrides.Enemy: the object has no Enemy"},
    };
    // An outside parent makes leftovers visible: a half-built tree that stayed attached would show
    // up in its child count.
    GameObject& holder = Create("Holder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write("Levels/4.json", c.json);
        Resources::UnloadAll();
        auto tmpl = Load("Levels/4");
        ASSERT_NE(tmpl, nullptr);
        // Counted after the load and just before the attempt, so the comparison covers Instantiate
        // alone.
        const std::size_t objects = world().Objects().size();
        // The message must match whole, including the file. An object path inside a nested
        // template runs through the instance, as in "Level/Enemy/Body".
        EXPECT_EQ(ErrorOf([&] { Instantiate(*tmpl, &holder.transform()); }), c.message);
        EXPECT_EQ(world().Objects().size(), objects);
        EXPECT_EQ(holder.transform().childCount(), 0);
        // The streamed part is evaluated only when the check fails, and then the list has a first
        // entry.
        EXPECT_TRUE(calls_.empty()) << calls_.front();
    }
    // A frame is stepped in case a failed build left a Start call waiting.
    Frames(1);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TemplateTest, PlacementIsLocalToTheParentOrKeptInTheWorld) {
    Write("Prefabs/P.json", R"({"name": "P", "position": [1, 2, 3]})");
    auto tmpl = Load("Prefabs/P");
    GameObject& parent = Create("Parent");
    parent.transform().SetPosition(Vector3(10, 0, 0));

    GameObject& local = Instantiate(*tmpl, &parent.transform());
    EXPECT_EQ(local.transform().parent(), &parent.transform());
    // The template's position counts from the parent: 10 + 1 gives x = 11.
    EXPECT_EQ(local.transform().position(), Vector3(11, 2, 3));

    // With true the template's position is taken as a world position, so x stays 1 and the object
    // sits at -9 relative to its parent.
    GameObject& kept = Instantiate(*tmpl, &parent.transform(), true);
    EXPECT_EQ(kept.transform().parent(), &parent.transform());
    EXPECT_EQ(kept.transform().position(), Vector3(1, 2, 3));

    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The position and rotation given here replace the template's and are in world space even
    // under a parent; as a local position this would end up at (15, 5, 5).
    GameObject& placed = Instantiate(*tmpl, Vector3(5, 5, 5), turn, &parent.transform());
    EXPECT_EQ(placed.transform().parent(), &parent.transform());
    EXPECT_LT(Vector3::Distance(placed.transform().position(), Vector3(5, 5, 5)), 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(placed.transform().rotation(), turn), 0.0f, 1e-2);

    GameObject& top = Instantiate(*tmpl);
    EXPECT_EQ(top.transform().parent(), nullptr);
    EXPECT_EQ(top.transform().position(), Vector3(1, 2, 3));
}

TEST_F(TemplateTest, ATemplateMayNameItselfAsAnAsset) {
    // An asset setting refers to a template without building it into the tree, so naming itself is
    // not the endless inclusion that a "template" child would be.
    Write(
        "Prefabs/Spawner.json",
        R"({"name": "Spawner", "components": [{"type": "Enemy", "bullet": {"asset": "Prefabs/Spawner"}}]})");
    auto tmpl = Load("Prefabs/Spawner");
    EXPECT_EQ(Instantiate(*tmpl).GetComponent<Enemy>()->bullet, tmpl);
}

TEST_F(TemplateTest, TypesRegisterOnceUnderOneName) {
    EXPECT_NO_THROW(RegisterTestTypes());  // again: same names, fresh field lists
    // The constructor has registered the types once already, so a second call that appended its
    // fields would give 44.
    EXPECT_EQ(ComponentRegistry::Find("Enemy")->Fields().size(), 22u);
    // The three refusals are a known type under a second name, a taken name for another type, and
    // the same field twice in one list.
    EXPECT_THROW(ComponentRegistry::Register<Enemy>("Foe"), std::logic_error);
    EXPECT_THROW(ComponentRegistry::Register<Level>("Enemy"), std::logic_error);
    EXPECT_THROW(ComponentRegistry::Register<Level>("Level")
                     .Field("slowTime", &Level::slowTime)
                     .Field("slowTime", &Level::slowTime),
                 std::logic_error);
    // The registry outlasts this test, and the refused chain above may have left Level with part
    // of its fields, so the full lists are put back.
    RegisterTestTypes();
}

}  // namespace

namespace {

// {"name": "N0", "children": [{"name": "N1", "children": [ … {"name": "N<n-1>"} … ]}]}:
// n objects, each two JSON levels below its parent.
std::string ChildChain(int objects) {
    // The first loop writes the opening parts and the second closes them from the inside out. Two
    // objects give {"name": "N0", "children": [{"name": "N1"}]}. Working in loops keeps the
    // 20,000-object chain from recursing here.
    std::string text;
    for (int i = 0; i < objects; ++i) {
        text += R"({"name": "N)" + std::to_string(i) + '"';
        if (i + 1 < objects) text += R"(, "children": [)";
    }
    for (int i = 0; i < objects; ++i) text += i == 0 ? "}" : "]}";
    return text;
}

}  // namespace

TEST_F(TemplateTest, NestingDeeperThanTheLimitIsRefusedAtLoadNamingTheFile) {
    // 128 objects reach 255 JSON levels: the deepest a template may go.
    Write("Levels/Deepest.json", ChildChain(128));
    auto deepest = Load("Levels/Deepest");
    ASSERT_NE(deepest, nullptr);
    int objects = 1;
    // Each object has at most one child, so following the first child down to the end counts the
    // whole chain.
    for (const auto* node = &deepest->root(); !node->children.empty(); node = &node->children[0])
        ++objects;
    EXPECT_EQ(objects, 128);

    // Three levels are open before the brackets start, so the 254th bracket is the first at level
    // 257. The setting would not suit the note field either, but the depth is reported instead.
    const std::string deepSetting = R"({"name": "L", "components": [{"type": "Enemy", "note": )" +
                                    std::string(300, '[') + std::string(300, ']') + "}]}";
    struct Case {
        const char* name;
        std::string json;
    } cases[] = {
        {"one object too deep", ChildChain(129)},
        {"children 20,000 deep", ChildChain(20000)},
        {"a setting nested 300 deep", deepSetting},
    };
    // A chain of n objects has 2n - 1 levels, so 129 objects reach 257, the first count of that
    // form above 256, and 20,000 reach 39,999.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("L.json", c.json);
        Resources::UnloadAll();
        const std::size_t column = FindNestingBeyond(c.json, JsonLimits::MaxDepth) + 1;
        try {
            Resources::Load<GameObjectTemplate>("L");
            ADD_FAILURE() << "loaded";
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), "L.json: malformed JSON: line 1, column " +
                                                 std::to_string(column) +
                                                 ": nested deeper than 256 levels");
        }
    }
}
