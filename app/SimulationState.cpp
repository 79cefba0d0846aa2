/*
 * Flattens the world into an ordered list of named numbers that can be hashed, stored as JSON,
 * read back and compared. Capture fills the list through AddObject for each object it keeps, then
 * through AddRun for the run-wide entry; Hash, ToJson and FirstDifference walk it in that order.
 * The order is part of the meaning: entries are matched by position, not looked up by name, so
 * adding, renaming or moving a field changes the hash and makes existing recordings differ.
 */
#include "app/SimulationState.h"

#include <fmt/format.h>
#include <cstring>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/Autoplay.h"
#include "game/Level.h"
#include "game/Line.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Player.h"

namespace App {

namespace {

// Climbs from the object to the root, putting each parent in front: Enemy, then Enemies/Enemy,
// then Level/Enemies/Enemy. Siblings with the same name share a path, so a path alone does not
// identify an object.
std::string PathOf(const Engine::GameObject& go) {
    std::string path = go.Name();
    for (const Engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

void AddObject(SimulationState::Object& out, const Engine::GameObject& go) {
    const Engine::Transform& t = go.transform();
    const Engine::Vector3 p = t.localPosition();
    const Engine::Quaternion r = t.localRotation();
    const Engine::Vector3 s = t.localScale();
    out.fields = {{"active", go.activeSelf() ? 1 : 0},
                  {"position.x", p.x},
                  {"position.y", p.y},
                  {"position.z", p.z},
                  {"rotation.x", r.x},
                  {"rotation.y", r.y},
                  {"rotation.z", r.z},
                  {"rotation.w", r.w},
                  {"scale.x", s.x},
                  {"scale.y", s.y},
                  {"scale.z", s.z}};
    // An object without a body has 11 fields and one with a body has 17, so gaining or losing a
    // body shows up as a difference in field count.
    if (const auto* body = go.GetComponent<Engine::Rigidbody>()) {
        const Engine::Vector3 v = body->velocity();
        const Engine::Vector3 w = body->angularVelocity();
        out.fields.insert(out.fields.end(), {{"velocity.x", v.x},
                                             {"velocity.y", v.y},
                                             {"velocity.z", v.z},
                                             {"angularVelocity.x", w.x},
                                             {"angularVelocity.y", w.y},
                                             {"angularVelocity.z", w.z}});
    }
}

// Values whose object is missing are left out rather than written as 0, so a run without a level
// has a shorter list.
void AddRun(SimulationState::Object& out, Engine::World& world, int turn) {
    const Engine::TimeState& time = world.timeState();
    out.fields = {{"frame", static_cast<double>(world.frameCount())},
                  {"time", time.time},
                  {"fixedTime", time.fixedTime},
                  {"timeScale", world.timeSettings().timeScale},
                  {"random.seed", static_cast<double>(Engine::Random::Seed())},
                  {"random.draws", static_cast<double>(Engine::Random::Draws())}};
    Main* main = world.FindObjectOfType<Main>();
    Level* level = main ? main->level.Get() : nullptr;
    if (main) out.fields.emplace_back("levelIndex", main->levelIndex);
    if (level) {
        out.fields.insert(out.fields.end(), {{"level.enemyCount", level->enemyCount},
                                             {"level.killCount", level->killCount},
                                             {"level.turn", turn},
                                             {"level.cleared", level->IsCleared ? 1 : 0}});
        if (const Player* hero = level->player.Get())
            out.fields.insert(out.fields.end(),
                              {{"hero.dead", hero->IsDead() ? 1 : 0},
                               {"hero.running", hero->moveTween.IsActive() ? 1 : 0},
                               {"hero.enabled", hero->enabled() ? 1 : 0}});
        if (const Line* line = level->Line())
            out.fields.emplace_back("stamina.used", line->Distance.Value());
    }
    if (main && main->mainUi && main->mainUi->staminaBar)
        out.fields.emplace_back("stamina.bar", main->mainUi->staminaBar->value());
}

// FNV-1a, 64 bits.
struct Fnv {
    // The standard FNV-1a start value; like the multiplier below it must stay fixed, or the hashes
    // in existing replay files no longer match.
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // The terminating zero separates neighbours: without it "ab" then "c" would hash like "a" then
    // "bc".
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }  // with its end
    void Number(double v) {
        if (v == 0) v = 0;  // -0 and 0 are one value
        Bytes(&v, sizeof v);
    }
};

std::string Number(double v) {
    return fmt::format("{}", v);
}

}  // namespace

SimulationState SimulationState::Capture(Engine::World& world, int turn) {
    SimulationState state;
    state.objects_.reserve(world.Objects().size() + 1);
    for (const auto& go : world.Objects()) {
        if (!go || go->IsPendingDestroy() || go->GetComponent<Game::Autoplay>()) continue;
        Object& o = state.objects_.emplace_back();
        o.name = PathOf(*go);
        AddObject(o, *go);
    }
    // Being last, this entry is compared after the objects, so FirstDifference names a moved
    // object before a changed game time.
    Object& run = state.objects_.emplace_back();
    run.name = RunName;
    AddRun(run, world, turn);
    return state;
}

std::uint64_t SimulationState::Hash() const {
    Fnv f;
    for (const Object& o : objects_) {
        f.Text(o.name);
        for (const auto& [name, value] : o.fields) {
            f.Text(name);
            f.Number(value);
        }
    }
    return f.h;
}

nlohmann::ordered_json SimulationState::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Object& o : objects_) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        // ordered_json keeps the order of insertion; a key-sorted object would put rotation.w
        // before rotation.x and break the comparison by position.
        for (const auto& [name, value] : o.fields) fields[name] = value;
        // A pair in an array rather than a key in an object, because several objects may share a
        // path.
        list.push_back(nlohmann::ordered_json::array({o.name, std::move(fields)}));
    }
    return {{"objects", std::move(list)}};
}

SimulationState SimulationState::FromJson(const nlohmann::ordered_json& json) {
    auto bad = [] {
        return std::runtime_error(
            "a state dump must be {\"objects\": [[name, {field: number}], ...]}");
    };
    // The tests run left to right: a const json must not be indexed by a key it lacks, so contains
    // comes before the lookup.
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) throw bad();
    SimulationState state;
    for (const auto& entry : json["objects"]) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
            !entry[1].is_object())
            throw bad();
        Object& o = state.objects_.emplace_back();
        o.name = entry[0].get<std::string>();
        for (const auto& [name, value] : entry[1].items()) {
            if (!value.is_number()) throw bad();
            o.fields.emplace_back(name, value.get<double>());
        }
    }
    return state;
}

std::string SimulationState::FirstDifference(const SimulationState& recorded,
                                             const SimulationState& replayed) {
    const auto& a = recorded.objects_;
    const auto& b = replayed.objects_;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].name != b[i].name)
            return fmt::format("object #{}: recorded '{}', replayed '{}'", i, a[i].name, b[i].name);
        const auto& fa = a[i].fields;
        const auto& fb = b[i].fields;
        // Runs to the end of the longer list, so the size tests must come before the names are
        // read. With 11 fields against 17 it stops at k = 11.
        for (std::size_t k = 0; k < fa.size() || k < fb.size(); ++k) {
            if (k >= fa.size() || k >= fb.size() || fa[k].first != fb[k].first)
                return fmt::format("object #{} '{}': recorded fields {}, replayed fields {}", i,
                                   a[i].name, fa.size(), fb.size());
            // A difference needs both the bits and the values to differ: NaNs with equal bits pass
            // although NaN != NaN, and -0 passes against 0 by value, in line with Fnv::Number.
            if (std::memcmp(&fa[k].second, &fb[k].second, sizeof(double)) != 0 &&
                fa[k].second != fb[k].second)
                return fmt::format("object #{} '{}', field {}: recorded {}, replayed {}", i,
                                   a[i].name, fa[k].first, Number(fa[k].second),
                                   Number(fb[k].second));
        }
    }
    // Sizes can still differ here only when the shorter list matches the start of the longer one;
    // sizes 3 and 5 name entry #3 as the first extra.
    if (a.size() != b.size())
        return fmt::format("objects: recorded {}, replayed {} (first extra: '{}')", a.size(),
                           b.size(), a.size() > b.size() ? a[b.size()].name : b[a.size()].name);
    return {};
}

// Leading zeros are kept, so 255 gives 00000000000000ff.
std::string HashText(std::uint64_t hash) {
    return fmt::format("{:016x}", hash);
}

}  // namespace App
