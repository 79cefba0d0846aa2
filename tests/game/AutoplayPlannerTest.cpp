#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/AutoplayPlanner.h"

using Engine::Vector3;
using Game::AutoplayPlan;
using Game::AutoplayPlanner;
using Game::AutoplaySituation;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// An open field 12 × 24 around the origin, the hero near its bottom.
AutoplaySituation Field() {
    AutoplaySituation s;
    s.hero = Vector3(0, 1, -8);
    s.area = {-6, -12, 6, 12};
    s.canTouch = [](float x, float z) { return std::abs(x) <= 5.5f && std::abs(z) <= 11.5f; };
    return s;
}

AutoplaySituation::Foe Foe(float x, float z, int health) {
    AutoplaySituation::Foe f;
    f.position = Vector3(x, 1, z);
    f.health = health;
    return f;
}

// The hero's path along a route, at points at most `step` apart (the route's own first
// segment from where the hero stands included).
std::vector<Vector3> Walk(const AutoplaySituation& s, const std::vector<Vector3>& route,
                          float step = 0.05f) {
    std::vector<Vector3> points{s.hero};
    Vector3 at = s.hero;
    for (const Vector3& p : route) {
        const int n = std::max(1, static_cast<int>(std::ceil(Flat(at, p) / step)));
        for (int k = 1; k <= n; ++k)
            points.push_back(at + (p - at) * (static_cast<float>(k) / static_cast<float>(n)));
        at = p;
    }
    return points;
}

// Hits dealt to a foe by walking the route: one on each entry into its reach, and one on
// each return into its inner volume after leaving it while still within reach.
int HitsOn(const AutoplaySituation& s, const std::vector<Vector3>& route,
           const AutoplaySituation::Foe& foe) {
    int hits = 0;
    bool inReach = false, inInner = false, armed = true;
    for (const Vector3& p : Walk(s, route)) {
        const float d = Flat(p, foe.position);
        const bool reach = d < foe.reach, inner = d < foe.innerReach;
        if (inner && !inInner && armed) ++hits, armed = false;
        if (reach && !inReach && armed) ++hits, armed = false;
        if (!inner && inInner) armed = true;
        if (!reach && inReach) armed = true;
        inReach = reach, inInner = inner;
    }
    return hits;
}

TEST(AutoplayPlanner, RunsThroughAFoeAsOftenAsItsHealthAsks) {
    for (int health : {1, 3, 5}) {
        SCOPED_TRACE(health);
        AutoplaySituation s = Field();
        s.foes = {Foe(1, 0, health)};
        const AutoplayPlan plan = AutoplayPlanner::Plan(s);
        ASSERT_GE(plan.route.size(), 2u);
        EXPECT_TRUE(plan.safe);
        EXPECT_EQ(plan.kills, 1);
        EXPECT_EQ(plan.hits, health);
        EXPECT_EQ(HitsOn(s, plan.route, s.foes[0]), health);
        EXPECT_EQ(Flat(plan.route.front(), s.hero), 0.0f) << "the stroke begins on the hero";
        EXPECT_LE(AutoplayPlanner::StrokeLength(s, plan.route), s.stamina);
    }
}

TEST(AutoplayPlanner, TakesSeveralFoesInOneStrokeAndStepsAwayFromTheSurvivors) {
    AutoplaySituation s = Field();
    s.foes = {Foe(-2, -2, 1), Foe(2, 0, 1), Foe(0, 9, 5)};
    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    EXPECT_TRUE(plan.safe);
    EXPECT_GE(plan.kills, 2);
    for (std::size_t i = 0; i < s.foes.size(); ++i) {
        const int hits = HitsOn(s, plan.route, s.foes[i]);
        if (hits < s.foes[i].health) {
            EXPECT_GE(Flat(plan.route.back(), s.foes[i].position), AutoplayPlanner::AnswerDistance)
                << "the route ends within reach of a foe it leaves standing";
        }
    }
}

TEST(AutoplayPlanner, KeepsWithinTheStaminaCountingTheFirstPointFromTheHero) {
    AutoplaySituation s = Field();
    s.hero = Vector3(0, 1, -10);  // ten units from the origin, which no longer cost anything
    s.shift = Vector3(0, 0.02f, 0);
    s.stamina = 20;
    s.foes = {Foe(0, -6, 1), Foe(-4, 6, 1), Foe(4, 10, 1)};
    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    const float length = AutoplayPlanner::StrokeLength(s, plan.route);
    // The first point sits at the hero's feet: only the path component's shift counts.
    EXPECT_NEAR(AutoplayPlanner::StrokeLength(s, {plan.route.front()}), 0.02f, 1e-4f);
    EXPECT_LE(length, s.stamina - AutoplayPlanner::StaminaMargin);
    EXPECT_GE(plan.kills, 2);  // the two nearest are within one stroke from the hero
}

TEST(AutoplayPlanner, GoesRoundBarrelsAndGroundItCannotTouch) {
    AutoplaySituation s = Field();
    s.foes = {Foe(0, 4, 1)};
    // A barrel on the straight way, and a wall across the field with a gap on the right.
    AutoplaySituation::Hazard barrel;
    barrel.position = Vector3(0, 1, -2);
    barrel.radius = 0.95f;
    s.hazards = {barrel};
    s.canTouch = [](float x, float z) {
        const bool wall = z > 0.5f && z < 1.5f && x < 3;
        return std::abs(x) <= 5.5f && std::abs(z) <= 11.5f && !wall;
    };
    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    EXPECT_TRUE(plan.safe);
    EXPECT_EQ(plan.kills, 1);
    const auto walk = Walk(s, plan.route);
    for (std::size_t i = 1; i < walk.size(); ++i) {
        EXPECT_GE(Flat(walk[i], barrel.position), barrel.radius)
            << "touches the barrel at point " << i;
        EXPECT_TRUE(s.canTouch(walk[i].x, walk[i].z)) << "draws over the wall at point " << i;
    }
}

// Barrels beside, across and at the ends of the straight ways, small and large, one or
// many: whichever part of a way a barrel reaches into, no route the planner draws passes
// through one (each way's check asks only the barrels near it).
TEST(AutoplayPlanner, NoRouteRunsThroughABarrelWhereverItStandsAlongTheWay) {
    auto barrel = [](float x, float z, float radius) {
        AutoplaySituation::Hazard h;
        h.position = Vector3(x, 1, z);
        h.radius = radius;
        return h;
    };
    struct Case {
        const char* what;
        std::vector<AutoplaySituation::Hazard> barrels;
    } cases[] = {
        {"across the straight way", {barrel(0, -2, 0.95f)}},
        {"reaching in from the side", {barrel(1.3f, -2, 0.95f), barrel(-1.6f, 1, 0.8f)}},
        {"just beyond the foe", {barrel(0, 5.4f, 0.9f)}},
        {"beside the hero's feet", {barrel(1.2f, -6.8f, 0.5f)}},
        {"a large one far off the line", {barrel(-3.5f, 0, 2.2f)}},
        {"a row with gaps",
         {barrel(-4, 1, 0.7f), barrel(-1.5f, 1, 0.7f), barrel(1, 1, 0.7f), barrel(3.5f, 1, 0.7f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoplaySituation s = Field();
        s.foes = {Foe(0, 4, 2), Foe(3, -3, 1)};
        s.hazards = c.barrels;
        const AutoplayPlan plan = AutoplayPlanner::Plan(s);
        EXPECT_GE(plan.hits, 1);
        const auto walk = Walk(s, plan.route);
        for (std::size_t i = 1; i < walk.size(); ++i)
            for (const auto& b : s.hazards)
                EXPECT_GE(Flat(walk[i], b.position), b.radius) << "in a barrel at point " << i;
    }
}

// Two walls with gaps at opposite sides: every way to the far foe and back is a detour of
// its own, searched on the same grid one after another; none may take a step of another.
TEST(AutoplayPlanner, DetoursSearchedOneAfterAnotherEachKeepToTheOpenGround) {
    AutoplaySituation s = Field();
    s.foes = {Foe(0, 3, 1), Foe(0, 8, 2), Foe(-4, 8, 1)};
    s.canTouch = [](float x, float z) {
        const bool near = z > 0.5f && z < 1.5f && x < 3;
        const bool far = z > 5.5f && z < 6.5f && x > -3;
        return std::abs(x) <= 5.5f && std::abs(z) <= 11.5f && !near && !far;
    };
    s.stamina = 60;
    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    EXPECT_TRUE(plan.safe);
    EXPECT_EQ(plan.kills, 3);
    const auto walk = Walk(s, plan.route);
    for (std::size_t i = 1; i < walk.size(); ++i)
        EXPECT_TRUE(s.canTouch(walk[i].x, walk[i].z)) << "draws over a wall at point " << i;
}

// The ground as a sampled map (what the built-in player surveys), read by the planner
// directly: the very routes it plans when asked the same map point by point, and nothing
// drawn over the map's closed samples or beyond its edge.
TEST(AutoplayPlanner, ASampledMapOfTheGroundPlansAsTheSameMapAskedPointByPoint) {
    Game::TouchMap map;
    map.minX = -6.1f, map.minZ = -12.05f, map.spacing = 0.25f;
    map.cols = 47, map.rows = 94;  // up to x 5.4, z 11.2: the field's top edge is off the map
    map.open.resize(static_cast<std::size_t>(map.cols * map.rows));
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.cols; ++c) {
            const float x = map.minX + static_cast<float>(c) * map.spacing;
            const float z = map.minZ + static_cast<float>(r) * map.spacing;
            const bool near = z > 0.5f && z < 1.5f && x < 3;
            const bool far = z > 5.5f && z < 6.5f && x > -3;
            map.open[static_cast<std::size_t>(c + r * map.cols)] =
                std::abs(x) <= 5.5f && std::abs(z) <= 11.5f && !near && !far;
        }
    AutoplaySituation::Hazard barrel;
    barrel.position = Vector3(2, 1, -3);
    barrel.radius = 0.95f;
    const std::vector<std::vector<AutoplaySituation::Foe>> levels = {
        {Foe(0, 3, 1), Foe(0, 8, 2), Foe(-4, 8, 1)},
        {Foe(3, -6, 3), Foe(-4, 2, 1)},
        {Foe(0, 10.5f, 2)},
    };
    for (std::size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(k);
        AutoplaySituation asked = Field();
        asked.foes = levels[k];
        asked.hazards = {barrel};
        asked.stamina = 60;
        asked.canTouch = [&map](float x, float z) { return map.At(x, z); };
        AutoplaySituation read = asked;
        read.canTouch = nullptr;  // the map alone: everything would be open without it
        read.touchMap = &map;
        const AutoplayPlan want = AutoplayPlanner::Plan(asked);
        const AutoplayPlan got = AutoplayPlanner::Plan(read);
        EXPECT_EQ(got.hits, want.hits);
        EXPECT_EQ(got.kills, want.kills);
        EXPECT_EQ(got.safe, want.safe);
        ASSERT_EQ(got.route.size(), want.route.size());
        for (std::size_t i = 0; i < got.route.size(); ++i) {
            EXPECT_EQ(got.route[i].x, want.route[i].x) << i;
            EXPECT_EQ(got.route[i].z, want.route[i].z) << i;
        }
        const auto walk = Walk(read, got.route);
        for (std::size_t i = 1; i < walk.size(); ++i)
            EXPECT_TRUE(map.At(walk[i].x, walk[i].z)) << "draws over closed ground at " << i;
    }
}

TEST(AutoplayPlanner, DangerIsTheFirstMomentABulletMeetsTheRunningOrStandingHero) {
    AutoplaySituation s = Field();
    s.hero = Vector3(0, 1, 0);
    s.secondsPerUnit = 0.1f;
    s.shift = Vector3();
    // The route: 4 units along +x, taking (|first point| + 4) × 0.1 = 0.5 s.
    const std::vector<Vector3> route = {Vector3(0, 1, 0), Vector3(4, 1, 0)};
    auto shot = [](Vector3 p, Vector3 v, float life = Inf) {
        AutoplaySituation::Shot b;
        b.position = p;
        b.velocity = v;
        b.radius = 0.2f;
        b.lifetime = life;
        return b;
    };
    const float contact = s.heroRadius + 0.2f + AutoplayPlanner::ShotMargin;
    struct Case {
        const char* what;
        AutoplaySituation::Shot shot;
        float from, to;  // the danger lies in this span (infinity: none)
    } cases[] = {
        {"waiting where the hero passes", shot({2, 1, 0}, {0, 0, 0}), 0.2f - contact * 0.1f, 0.2f},
        {"coming at the hero's end", shot({4, 1, 6}, {0, 0, -6}), 0.5f, 1.0f},
        {"stopped by a wall first", shot({4, 1, 6}, {0, 0, -6}, 0.5f), Inf, Inf},
        {"flying away", shot({0, 1, 3}, {0, 0, 6}), Inf, Inf},
        {"far to the side", shot({0, 1, 5}, {6, 0, 0}), Inf, Inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.shots = {c.shot};
        const float t = AutoplayPlanner::FirstDanger(s, route);
        if (std::isinf(c.from)) {
            EXPECT_TRUE(std::isinf(t)) << t;
        } else {
            EXPECT_GE(t, c.from - 0.02f);
            EXPECT_LE(t, c.to + 0.02f);
        }
    }
    // Standing counts only when asked.
    s.shots = {shot({4, 1, 6}, {0, 0, -6})};
    EXPECT_TRUE(std::isinf(AutoplayPlanner::FirstDanger(s, route, false)));
}

TEST(AutoplayPlanner, DodgesABulletOnTheStraightWayAndStaysClearOfIt) {
    AutoplaySituation s = Field();
    s.foes = {Foe(0, 4, 1)};
    // A bullet between the hero and the foe, coming straight down the line at the hero.
    AutoplaySituation::Shot shot;
    shot.position = Vector3(0, 1, 1);
    shot.velocity = Vector3(0, 0, -6);
    s.shots = {shot};
    const std::vector<Vector3> straight = {s.hero, Vector3(0, 1, 4), Vector3(0, 1, 5.5f)};
    EXPECT_FALSE(std::isinf(AutoplayPlanner::FirstDanger(s, straight)));

    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    EXPECT_TRUE(plan.safe);
    EXPECT_EQ(plan.kills, 1);
    EXPECT_TRUE(std::isinf(AutoplayPlanner::FirstDanger(s, plan.route)));
}

// Bullets all around a foe at the centre, frozen in place: reaching it means meeting one.
void RingTheCentreWithFrozenShots(AutoplaySituation& s) {
    for (int a = 0; a < 12; ++a) {
        AutoplaySituation::Shot shot;
        const float angle = static_cast<float>(a) * 0.5236f;
        shot.position = Vector3(1.5f * std::sin(angle), 1, 1.5f * std::cos(angle));
        s.shots.push_back(shot);
    }
}

TEST(AutoplayPlanner, WithNoSafeAttackItStillMovesAndTheSamePlanComesTwice) {
    AutoplaySituation s = Field();
    s.foes = {Foe(0, 0, 1)};
    RingTheCentreWithFrozenShots(s);
    const AutoplayPlan plan = AutoplayPlanner::Plan(s);
    EXPECT_EQ(plan.kills, 0);
    ASSERT_GE(plan.route.size(), 2u);
    EXPECT_GT(Flat(plan.route.front(), plan.route.back()), 0.5f);
    EXPECT_TRUE(plan.safe) << "a dodge that keeps away from the bullets is still safe";
    const AutoplayPlan again = AutoplayPlanner::Plan(s);
    ASSERT_EQ(again.route.size(), plan.route.size());
    for (std::size_t i = 0; i < plan.route.size(); ++i) EXPECT_EQ(again.route[i], plan.route[i]);
}

// The built-in player plans every turn into the same plan: what a plan leaves behind
// (a long route, kills, safety) must not show in the next.
TEST(AutoplayPlanner, APlanMadeIntoAnEarlierOneIsThePlanMadeAfresh) {
    AutoplaySituation rich = Field();
    rich.foes = {Foe(-2, -4, 1), Foe(2, -2, 3), Foe(0, 2, 1)};
    AutoplaySituation cornered = Field();  // nothing to kill: a short safe move
    cornered.foes = {Foe(0, 0, 1)};
    RingTheCentreWithFrozenShots(cornered);
    AutoplayPlan reused;
    for (const AutoplaySituation* s : {&rich, &cornered, &rich}) {
        AutoplayPlanner::Plan(*s, reused);
        const AutoplayPlan fresh = AutoplayPlanner::Plan(*s);
        EXPECT_EQ(reused.route, fresh.route);
        EXPECT_EQ(reused.hits, fresh.hits);
        EXPECT_EQ(reused.kills, fresh.kills);
        EXPECT_EQ(reused.safe, fresh.safe);
    }
    EXPECT_EQ(AutoplayPlanner::Plan(cornered).kills, 0);
    EXPECT_GT(AutoplayPlanner::Plan(rich).kills, 0);
}

}  // namespace
