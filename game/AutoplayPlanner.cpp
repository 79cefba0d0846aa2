#include "game/AutoplayPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "engine/core/RecyclingPool.h"
#include "game/CellQueue.h"
#include "game/NearestIndex.h"

namespace Game {

using Engine::Vector3;

namespace {

// The search's lists come from the recycling pool: a plan is made every turn, and each
// reuses the memory of the one before.
template <typename T>
using List = std::vector<T, Engine::PoolAllocator<T>>;
using Points = List<Vector3>;

float StrokeLengthOf(const AutoplaySituation& s, std::span<const Vector3> route);
float FirstDangerOf(const AutoplaySituation& s, std::span<const Vector3> route, bool standing,
                    float margin);

constexpr float Pi = 3.14159265358979f;
constexpr float Cell = 0.25f;         // search grid spacing
constexpr float CheckStep = 0.15f;    // spacing of the checks along a segment
constexpr float HazardSlack = 0.15f;  // kept clear of barrels on top of their radius
constexpr float TimeStep = 0.01f;     // spacing of the bullet checks
constexpr int MaxTargets = 4;         // enemies visited by one stroke, at most
constexpr int NearestTargets = 4;     // enemies tried as the next one

float Flat(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 FlatDirection(const Vector3& from, const Vector3& to) {
    Vector3 d(to.x - from.x, 0, to.z - from.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    return len > 1e-5f ? Vector3(d.x / len, 0, d.z / len) : Vector3(0, 0, 1);
}

Vector3 Rotated(const Vector3& d, float degrees) {
    const float a = degrees * Pi / 180.0f, c = std::cos(a), s = std::sin(a);
    return Vector3(d.x * c + d.z * s, 0, -d.x * s + d.z * c);
}

float RouteLength(std::span<const Vector3> route) {
    float sum = 0;
    for (std::size_t i = 1; i < route.size(); ++i) sum += Vector3::Distance(route[i - 1], route[i]);
    return sum;
}

// The ground the finger can reach, on a grid, with the barrels kept clear.
class Grid {
public:
    explicit Grid(const AutoplaySituation& s) : s_(s) {
        cols_ = std::max(1, static_cast<int>(std::ceil((s.area.maxX - s.area.minX) / Cell)) + 1);
        rows_ = std::max(1, static_cast<int>(std::ceil((s.area.maxZ - s.area.minZ) / Cell)) + 1);
        open_.assign(static_cast<std::size_t>(cols_ * rows_), 0);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const Vector3 p = Center(c, r);
                open_[static_cast<std::size_t>(c + r * cols_)] = Passable(p.x, p.z) ? 1 : 0;
            }
    }

    bool Passable(float x, float z) const { return Touchable(x, z) && !Held(s_.hazards, x, z); }

    // The straight way is clear; the first `grace` units may lie on closed ground (the
    // hero may stand at an edge or by a barrel it has just left).
    bool SegmentClear(const Vector3& a, const Vector3& b, float grace = 0) const {
        const float len = Flat(a, b);
        const int steps = std::max(1, static_cast<int>(std::ceil(len / CheckStep)));
        // Only a barrel near the segment's box can hold one of its points: one farther than
        // its radius along x or z from every point holds none. The points stray from the
        // box by rounding only, far less than the allowance added here.
        const float loX = std::min(a.x, b.x), hiX = std::max(a.x, b.x);
        const float loZ = std::min(a.z, b.z), hiZ = std::max(a.z, b.z);
        const float allowance =
            1e-3f * (1 + std::abs(loX) + std::abs(hiX) + std::abs(loZ) + std::abs(hiZ));
        List<Hazard>& near = nearHazards_;
        near.clear();
        for (const Hazard& h : s_.hazards) {
            const float r = h.radius + HazardSlack + allowance;
            if (h.position.x > loX - r && h.position.x < hiX + r && h.position.z > loZ - r &&
                h.position.z < hiZ + r)
                near.push_back(h);
        }
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            if (t * len < grace) continue;
            const float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
            if (!Touchable(x, z) || Held(near, x, z)) return false;
        }
        return true;
    }

    // Waypoints from `a` to `b` around closed ground (b last, a not included); empty when
    // there is no way. A search asks for the same way again and again (each number of
    // passes through a foe starts where the others did): each is found once per grid.
    Points Way(const Vector3& a, const Vector3& b, float grace) const {
        const WayKey key = KeyOf(a, b, grace);
        if (const KnownWay* known = FindKnown(key))
            return Points(
                knownPoints_.begin() + static_cast<std::ptrdiff_t>(known->first),
                knownPoints_.begin() + static_cast<std::ptrdiff_t>(known->first + known->count));
        Points way = FindWay(a, b, grace);
        Remember(key, way);
        return way;
    }

private:
    using Hazard = AutoplaySituation::Hazard;

    bool Touchable(float x, float z) const {
        return s_.touchMap ? s_.touchMap->At(x, z) : !s_.canTouch || s_.canTouch(x, z);
    }
    // A barrel (with the room kept clear of it) holds the point.
    template <typename Hazards>
    static bool Held(const Hazards& hazards, float x, float z) {
        for (const Hazard& h : hazards) {
            const float dx = x - h.position.x, dz = z - h.position.z;
            if (dx * dx + dz * dz < (h.radius + HazardSlack) * (h.radius + HazardSlack))
                return true;
        }
        return false;
    }

    Points FindWay(const Vector3& a, const Vector3& b, float grace) const {
        if (SegmentClear(a, b, grace)) return {b};
        const int start = Index(a), goal = Index(b);
        if (start < 0 || goal < 0) return {};
        const Scratch scratch = StartSearch();
        CellQueue& frontier = frontier_;
        frontier.clear();
        scratch.Set(start, 0, -1);
        frontier.push(0, start);
        const Vector3 goalPos = Center(goal % cols_, goal / cols_);
        while (!frontier.empty()) {
            const auto [f, i] = frontier.pop();
            if (i == goal) break;
            const int c = i % cols_, r = i / cols_;
            const float here = scratch.Cost(i);
            if (f - Flat(Center(c, r), goalPos) > here + 1e-4f) continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!dr && !dc) continue;
                    const int nc = c + dc, nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= cols_ || nr >= rows_) continue;
                    const int j = nc + nr * cols_;
                    if (!open_[static_cast<std::size_t>(j)] && j != goal) continue;
                    // No cutting a closed corner on a diagonal step.
                    if (dr && dc &&
                        (!open_[static_cast<std::size_t>(c + nr * cols_)] ||
                         !open_[static_cast<std::size_t>(nc + r * cols_)]))
                        continue;
                    const float step = (dr && dc) ? Cell * 1.41421356f : Cell;
                    if (here + step < scratch.Cost(j)) {
                        scratch.Set(j, here + step, i);
                        frontier.push(here + step + Flat(Center(nc, nr), goalPos), j);
                    }
                }
        }
        if (scratch.From(goal) < 0) return {};
        Points cells;
        for (int i = scratch.From(goal); i >= 0 && i != start; i = scratch.From(i))
            cells.push_back(Center(i % cols_, i / cols_));
        std::reverse(cells.begin(), cells.end());
        cells.push_back(b);
        // Straighten: from each point, jump to the farthest one in clear view.
        Points way;
        Vector3 at = a;
        std::size_t k = 0;
        bool first = true;
        while (k < cells.size()) {
            std::size_t far = k;
            for (std::size_t j = cells.size(); j-- > k;)
                if (SegmentClear(at, cells[j], first ? grace : 0)) {
                    far = j;
                    break;
                }
            way.push_back(cells[far]);
            at = cells[far];
            k = far + 1;
            first = false;
        }
        for (auto& p : way) p.y = b.y;
        return way;
    }

    // The ways found so far, in a table keyed by the exact bits of both ends and the grace
    // (open addressing, at most half full), their points one after another in one list.
    using WayKey = std::array<std::uint32_t, 7>;
    struct KnownWay {
        WayKey key{};
        std::size_t first = 0, count = 0;
        bool used = false;
    };

    static WayKey KeyOf(const Vector3& a, const Vector3& b, float grace) {
        const float values[7] = {a.x, a.y, a.z, b.x, b.y, b.z, grace};
        WayKey key;
        static_assert(sizeof key == sizeof values);
        std::memcpy(key.data(), values, sizeof values);
        return key;
    }
    static std::size_t HashOf(const WayKey& key) {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t word : key) h = (h ^ word) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    // The slot holding `key`, or the empty one where it would go.
    std::size_t SlotOf(const List<KnownWay>& table, const WayKey& key) const {
        const std::size_t mask = table.size() - 1;
        std::size_t i = HashOf(key) & mask;
        while (table[i].used && table[i].key != key) i = (i + 1) & mask;
        return i;
    }
    const KnownWay* FindKnown(const WayKey& key) const {
        if (knownWays_.empty()) return nullptr;
        const KnownWay& slot = knownWays_[SlotOf(knownWays_, key)];
        return slot.used ? &slot : nullptr;
    }
    void Remember(const WayKey& key, const Points& way) const {
        if ((knownCount_ + 1) * 2 > knownWays_.size()) {
            List<KnownWay> bigger(std::max<std::size_t>(256, knownWays_.size() * 2));
            for (const KnownWay& k : knownWays_)
                if (k.used) bigger[SlotOf(bigger, k.key)] = k;
            knownWays_.swap(bigger);
        }
        KnownWay& slot = knownWays_[SlotOf(knownWays_, key)];
        slot = KnownWay{key, knownPoints_.size(), way.size(), true};
        knownPoints_.insert(knownPoints_.end(), way.begin(), way.end());
        ++knownCount_;
    }

    Vector3 Center(int c, int r) const {
        return Vector3(s_.area.minX + static_cast<float>(c) * Cell, s_.hero.y,
                       s_.area.minZ + static_cast<float>(r) * Cell);
    }
    int Index(const Vector3& p) const {
        const int c = NearestIndex((p.x - s_.area.minX) / Cell);
        const int r = NearestIndex((p.z - s_.area.minZ) / Cell);
        if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return -1;
        return c + r * cols_;
    }

    // A search's cost and way back of each cell, in the grid's own lists kept between
    // searches. A cell holds them only when its stamp is the search's own: every other
    // cell reads as not reached yet, so a search starts without clearing the whole grid.
    struct Scratch {
        List<float>& cost;
        List<int>& from;
        List<std::uint32_t>& stamp;
        std::uint32_t search;

        float Cost(int i) const {
            const auto k = static_cast<std::size_t>(i);
            return stamp[k] == search ? cost[k] : std::numeric_limits<float>::infinity();
        }
        int From(int i) const {
            const auto k = static_cast<std::size_t>(i);
            return stamp[k] == search ? from[k] : -1;
        }
        void Set(int i, float c, int f) const {
            const auto k = static_cast<std::size_t>(i);
            stamp[k] = search;
            cost[k] = c;
            from[k] = f;
        }
    };

    Scratch StartSearch() const {
        const std::size_t n = open_.size();
        if (stamp_.size() != n || search_ == std::numeric_limits<std::uint32_t>::max()) {
            stamp_.assign(n, 0);
            cost_.resize(n);
            from_.resize(n);
            search_ = 0;
        }
        return Scratch{cost_, from_, stamp_, ++search_};
    }

    const AutoplaySituation& s_;
    int cols_ = 0, rows_ = 0;
    List<std::uint8_t> open_;
    mutable List<float> cost_;
    mutable List<int> from_;
    mutable List<std::uint32_t> stamp_;
    mutable std::uint32_t search_ = 0;
    mutable CellQueue frontier_;        // a search's, kept for the next one's storage
    mutable List<Hazard> nearHazards_;  // a segment check's, likewise
    mutable List<KnownWay> knownWays_;
    mutable Points knownPoints_;
    mutable std::size_t knownCount_ = 0;
};

struct Candidate {
    Points route;
    List<int> health;  // what the plan leaves of each foe
    int hits = 0;
    int kills = 0;
};

class Search {
public:
    Search(const AutoplaySituation& s, const Grid& grid, float margin)
        : s_(s), grid_(grid), margin_(margin) {}

    void Run(AutoplayPlan& plan) {
        Candidate start;
        start.route = {Ground(s_.hero)};
        for (const auto& f : s_.foes) start.health.push_back(f.health);
        Explore(start, 0);
        for (const Vector3& spot : Spots(s_.hero)) {
            Candidate dodge = start;
            const auto way = grid_.Way(dodge.route.back(), spot, FirstGrace());
            if (way.empty()) continue;
            dodge.route.insert(dodge.route.end(), way.begin(), way.end());
            Consider(dodge, false);
        }
        plan.hits = plan.kills = 0;
        plan.safe = false;
        if (best_.route.size() > 1) {
            plan.route.assign(best_.route.begin(), best_.route.end());
            plan.hits = best_.hits;
            plan.kills = best_.kills;
            plan.safe = true;
        } else if (leastBad_.route.size() > 1) {
            plan.route.assign(leastBad_.route.begin(), leastBad_.route.end());
            plan.hits = leastBad_.hits;
            plan.kills = leastBad_.kills;
        } else {
            // Nowhere to go: a short step forward still ends the turn.
            plan.route.assign({Ground(s_.hero), Ground(s_.hero + Vector3(0, 0, 1))});
        }
    }

private:
    Vector3 Ground(const Vector3& p) const { return Vector3(p.x, s_.hero.y, p.z); }
    float FirstGrace() const { return s_.heroRadius + 0.4f; }
    float Budget() const { return s_.stamina - AutoplayPlanner::StaminaMargin; }

    void Explore(const Candidate& c, int depth) {
        if (depth > 0) Consider(c, true);
        if (depth >= MaxTargets) return;
        // The nearest living foes from here, nearest first.
        List<std::pair<float, std::size_t>> order;
        for (std::size_t i = 0; i < s_.foes.size(); ++i)
            if (c.health[i] > 0) order.push_back({Flat(c.route.back(), s_.foes[i].position), i});
        std::sort(order.begin(), order.end());
        if (order.size() > static_cast<std::size_t>(NearestTargets)) order.resize(NearestTargets);
        for (const auto& entry : order) {
            const std::size_t i = entry.second;
            for (Candidate& next : Visits(c, i, depth == 0 ? 2 : 1)) {
                if (next.health[i] <= 0)
                    Explore(next, depth + 1);
                else
                    Consider(next, true);
            }
        }
    }

    // Ways to foe i and through it as often as its health asks (fewer when the stamina
    // runs out): straight there, or round by its sides or by a detour, so that bullets
    // coming at the hero can be passed by. The shortest `keep` that meet no bullet on the
    // way.
    List<Candidate> Visits(const Candidate& c, std::size_t i, std::size_t keep) const {
        const Vector3 from = c.route.back();
        const Vector3 center = Ground(s_.foes[i].position);
        const Vector3 back = FlatDirection(center, from);
        const Vector3 mid = (from + center) * 0.5f;
        const Vector3 side(back.z, 0, -back.x);
        Points vias;
        for (float turn : {50.0f, -50.0f, 95.0f, -95.0f, 140.0f, -140.0f})
            vias.push_back(center + Rotated(back, turn) * 2.4f);
        for (float offset : {2.5f, -2.5f, 4.0f, -4.0f}) vias.push_back(mid + side * offset);

        List<std::pair<float, Candidate>> found;
        auto attempt = [&](const Vector3* via) {
            for (int hits = c.health[i]; hits >= 1; --hits) {
                Candidate next = c;
                if (via) {
                    if (!grid_.Passable(via->x, via->z)) return;
                    const auto way = grid_.Way(next.route.back(), *via,
                                               next.route.size() == 1 ? FirstGrace() : 0);
                    if (way.empty()) return;
                    next.route.insert(next.route.end(), way.begin(), way.end());
                }
                if (!Visit(next, i, hits)) return;
                const float length = StrokeLengthOf(s_, next.route);
                if (length > Budget()) continue;  // fewer passes may fit
                if (FirstDangerOf(s_, next.route, false, margin_) <
                    std::numeric_limits<float>::infinity())
                    return;
                found.push_back({length - static_cast<float>(hits) * 100.0f, std::move(next)});
                return;
            }
        };
        attempt(nullptr);
        for (const Vector3& via : vias) attempt(&via);
        // Shortest first, ties in the order found (a stable insertion sort: a handful of
        // entries, and no buffer as std::stable_sort would take).
        for (std::size_t k = 1; k < found.size(); ++k)
            for (std::size_t j = k; j > 0 && found[j].first < found[j - 1].first; --j)
                std::swap(found[j], found[j - 1]);
        List<Candidate> out;
        for (auto& f : found) {
            if (out.size() >= keep) break;
            out.push_back(std::move(f.second));
        }
        return out;
    }

    // Adds the way to foe i and `hits` passes through it.
    bool Visit(Candidate& c, std::size_t i, int hits) const {
        const auto& foe = s_.foes[i];
        const Vector3 center = Ground(foe.position);
        const bool first = c.route.size() == 1;
        const auto way = grid_.Way(c.route.back(), center, first ? FirstGrace() : 0);
        if (way.empty()) return false;
        const Vector3 before = way.size() >= 2 ? way[way.size() - 2] : c.route.back();
        const Vector3 ahead = FlatDirection(before, center);
        // Far enough past the centre to leave the inner volume, which arms the next hit.
        const float reach = foe.innerReach + AutoplayPlanner::PassOvershoot;
        // Try the way straight on first, then turning more and more.
        static const float turns[] = {0,   25,   -25, 50,   -50, 75,   -75,
                                      100, -100, 130, -130, 160, -160, 180};
        for (float turn : turns) {
            const Vector3 d = Rotated(ahead, turn);
            const Vector3 side(d.z, 0, -d.x);
            Points passes;
            passes.push_back(center + d * reach);
            for (int k = 1; k < hits; ++k) {
                // Each pass a little off the last, so no point repeats exactly.
                const float lateral = 0.05f * static_cast<float>(k % 3 - 1);
                const float sign = (k % 2) ? -1.0f : 1.0f;
                passes.push_back(center + d * (sign * (reach + 0.03f * static_cast<float>(k % 2))) +
                                 side * lateral);
            }
            bool ok = true;
            Vector3 at = center;
            for (const Vector3& p : passes) {
                if (!grid_.SegmentClear(at, p)) {
                    ok = false;
                    break;
                }
                at = p;
            }
            if (!ok) continue;
            c.route.insert(c.route.end(), way.begin(), way.end());
            c.route.insert(c.route.end(), passes.begin(), passes.end());
            c.hits += hits;
            c.health[i] -= hits;
            if (c.health[i] <= 0) ++c.kills;
            return true;
        }
        return false;
    }

    // Spots around a point, nearest first, for dodging and for stepping back.
    Points Spots(const Vector3& around) const {
        Points spots;
        for (float r : {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 7.0f})
            for (int a = 0; a < 16; ++a) {
                const float angle = static_cast<float>(a) * 22.5f * Pi / 180.0f;
                const Vector3 p(around.x + r * std::sin(angle), s_.hero.y,
                                around.z + r * std::cos(angle));
                if (p.x >= s_.area.minX && p.x <= s_.area.maxX && p.z >= s_.area.minZ &&
                    p.z <= s_.area.maxZ && grid_.Passable(p.x, p.z))
                    spots.push_back(p);
            }
        return spots;
    }

    bool EndSafe(const Candidate& c) const {
        const Vector3& end = c.route.back();
        for (std::size_t i = 0; i < s_.foes.size(); ++i)
            if (c.health[i] > 0 && Flat(end, s_.foes[i].position) < AutoplayPlanner::AnswerDistance)
                return false;
        return true;
    }

    void Consider(Candidate c, bool stepBack) {
        if (stepBack && !EndSafe(c)) {
            // Step back from the survivors after the last pass.
            bool moved = false;
            for (const Vector3& spot : Spots(c.route.back())) {
                Candidate back = c;
                back.route.push_back(spot);
                if (!EndSafe(back) || !grid_.SegmentClear(c.route.back(), spot)) continue;
                if (StrokeLengthOf(s_, back.route) > Budget()) continue;
                c = std::move(back);
                moved = true;
                break;
            }
            if (!moved) {
                Rate(c, false);
                return;
            }
        }
        if (StrokeLengthOf(s_, c.route) > Budget()) return;
        Rate(c, EndSafe(c));
    }

    void Rate(const Candidate& c, bool endSafe) {
        const float danger = FirstDangerOf(s_, c.route, true, margin_);
        const float length = StrokeLengthOf(s_, c.route);
        if (endSafe && std::isinf(danger)) {
            // Kills first, then hits; for a stroke without hits, the one that ends nearest
            // the foes; then the shorter.
            float nearest = 0;
            if (c.hits == 0) {
                nearest = std::numeric_limits<float>::infinity();
                for (std::size_t i = 0; i < s_.foes.size(); ++i)
                    if (c.health[i] > 0)
                        nearest = std::min(nearest, Flat(c.route.back(), s_.foes[i].position));
                if (std::isinf(nearest)) nearest = 0;
            }
            const float score = static_cast<float>(c.kills) * 1000.0f +
                                static_cast<float>(c.hits) * 100.0f - nearest - length * 0.5f +
                                static_cast<float>(Room(c.route.back())) * 2.0f;
            if (best_.route.size() <= 1 || score > bestScore_) {
                best_ = c;
                bestScore_ = score;
            }
            return;
        }
        // Unsafe: keep the one that stays out of trouble longest.
        const float lateness = (endSafe ? 0.0f : -0.5f) + std::min(danger, 100.0f) +
                               static_cast<float>(c.kills) * 0.01f;
        if (leastBad_.route.size() <= 1 || lateness > leastBadScore_) {
            leastBad_ = c;
            leastBadScore_ = lateness;
        }
    }

    // Open ground around the route's end, so the next stroke has room to dodge: the number
    // of directions in which a step of 1.5 units stays on touchable ground.
    int Room(const Vector3& end) const {
        int room = 0;
        for (int a = 0; a < 8; ++a) {
            const Vector3 p = end + Rotated(Vector3(0, 0, 1), static_cast<float>(a) * 45.0f) * 1.5f;
            if (grid_.Passable(p.x, p.z)) ++room;
        }
        return room;
    }

    const AutoplaySituation& s_;
    const Grid& grid_;
    float margin_;
    Candidate best_, leastBad_;
    float bestScore_ = 0, leastBadScore_ = 0;
};

}  // namespace

float AutoplayPlanner::StrokeLength(const AutoplaySituation& s, const std::vector<Vector3>& route) {
    return StrokeLengthOf(s, route);
}

float AutoplayPlanner::FirstDanger(const AutoplaySituation& s, const std::vector<Vector3>& route,
                                   bool standing, float margin) {
    return FirstDangerOf(s, route, standing, margin);
}

namespace {

float StrokeLengthOf(const AutoplaySituation& s, std::span<const Vector3> route) {
    if (route.empty()) return 0;
    return (route.front() + s.shift - s.hero).magnitude() + RouteLength(route);
}

float FirstDangerOf(const AutoplaySituation& s, std::span<const Vector3> route, bool standing,
                    float margin) {
    const float inf = std::numeric_limits<float>::infinity();
    if (route.empty()) return inf;
    // The hero runs from where it stands through the route at an even pace, taking
    // (stroke length × seconds per unit) seconds, then stands at the end.
    Points path;
    path.reserve(route.size() + 1);
    path.push_back(s.hero);
    path.insert(path.end(), route.begin(), route.end());
    List<float> along(path.size(), 0);
    for (std::size_t i = 1; i < path.size(); ++i)
        along[i] = along[i - 1] + Flat(path[i - 1], path[i]);
    const float total = along.back();
    const float duration = StrokeLengthOf(s, route) * s.secondsPerUnit;
    const float end = duration + (standing ? AutoplayPlanner::StandTime : 0.0f);
    std::size_t segment = 1;
    for (float t = 0; t <= end; t += TimeStep) {
        Vector3 hero = path.back();
        if (duration > 0 && t < duration && total > 0) {
            const float at = total * t / duration;
            while (segment + 1 < path.size() && along[segment] < at) ++segment;
            const float len = along[segment] - along[segment - 1];
            const float u = len > 0 ? (at - along[segment - 1]) / len : 1.0f;
            hero =
                path[segment - 1] + (path[segment] - path[segment - 1]) * std::clamp(u, 0.0f, 1.0f);
        }
        for (const auto& shot : s.shots) {
            if (t >= shot.lifetime) continue;
            const Vector3 p = shot.position + shot.velocity * t;
            if (Flat(p, hero) < s.heroRadius + shot.radius + margin) return t;
        }
    }
    return inf;
}

}  // namespace

AutoplayPlan AutoplayPlanner::Plan(const AutoplaySituation& situation) {
    AutoplayPlan plan;
    Plan(situation, plan);
    return plan;
}

void AutoplayPlanner::Plan(const AutoplaySituation& situation, AutoplayPlan& plan) {
    // With room to spare first; when that finds nothing, as close as the bodies allow. The
    // ground and its ways do not depend on the margin: the second search asks the ways the
    // first one found of the same grid.
    const Grid grid(situation);
    Search(situation, grid, ShotMargin).Run(plan);
    if (!plan.safe) Search(situation, grid, TightShotMargin).Run(plan);
}

}  // namespace Game
