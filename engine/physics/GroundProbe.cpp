#include "engine/physics/GroundProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"
#include "engine/physics/internal/PhysicsInternals.h"

namespace Engine {

namespace {

// Where a ray from above meets an upright box. Bullet's box is its centre plus or less its
// half extents (with the margin), which is where its corners are found. Inside that, the
// ray meets the top; outside it, it misses; within a thousandth of a side (on a side two
// boxes share, say) it may meet it or not, and the full ray test answers. The full test's
// hit point lies a little above a top it meets (by up to a few thousandths near an edge):
// heights are taken as uncertain by twice a hundredth.
constexpr float Edge = 0.001f;
constexpr float Short = 0.02f;

enum class Side { Inside, Outside, Near };

// Along one axis: the ray at `p`, the box from `low` to `high`.
Side Across(float p, float low, float high) {
    if (p < low - Edge || p > high + Edge) return Side::Outside;
    if (p > low + Edge && p < high - Edge) return Side::Inside;
    return Side::Near;
}

constexpr float Lowest = -std::numeric_limits<float>::infinity();

bool Upright(const Quaternion& q) {
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
}

}  // namespace

GroundProbe::GroundProbe(PhysicsWorld& physics, int layerMask, float maxDistance,
                         PhysicsWorld::QueryTriggerInteraction triggers)
    : physics_(physics), layerMask_(layerMask), maxDistance_(maxDistance), triggers_(triggers) {
    physics.SyncTransforms();
    const bool hitTriggers = physics.HitsTriggers(triggers);
    using Kind = Collider::Shape::Kind;
    for (const auto& owned : physics.impl_->colliders) {
        const PhysicsDetail::ColliderProxy& p = *owned;
        if (!p.object && !p.body) continue;  // not in Bullet's world: no ray sees it
        const Collider& c = *p.collider;
        if (c.isTrigger() && !hitTriggers) continue;
        if (!((static_cast<unsigned>(layerMask) >> c.gameObject().Layer()) & 1u)) continue;
        if (PhysicsDetail::PendingDestroy(c)) continue;
        const Collider::WorldShape& w = p.world;
        Solid solid;
        if (w.kind == Kind::Box && Upright(w.rotation) && !p.body) {
            const btVector3 half =
                static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
            solid.uprightBox = true;
            solid.min = w.center - PhysicsDetail::FromBt(half);
            solid.max = w.center + PhysicsDetail::FromBt(half);
        } else {
            // A body's colliders sit in its compound, placed from the body's pose: their
            // bounds are widened like any other shape's.
            float reach = w.radius;
            if (w.kind == Kind::Box) reach = w.halfExtents.magnitude();
            if (w.kind == Kind::Capsule) reach = std::max(w.radius, w.height * 0.5f);
            const float wide = reach + Short;
            const Vector3 r(wide, wide, wide);
            solid.min = w.center - r;
            solid.max = w.center + r;
        }
        solids_.push_back(solid);
    }
    Index();
}

void GroundProbe::Index() {
    if (solids_.empty()) return;
    // Each solid goes on the squares within twice the edge's width of it: a ray within the
    // width is on one of them, whatever the rounding.
    constexpr float Reach = 2 * Edge;
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const Solid& s : solids_) {
        minX = std::min(minX, s.min.x - Reach), maxX = std::max(maxX, s.max.x + Reach);
        minZ = std::min(minZ, s.min.z - Reach), maxZ = std::max(maxZ, s.max.z + Reach);
    }
    // Unit squares, fewer and larger over a wide world.
    constexpr int MaxSide = 256;
    square_ = std::max(1.0f, std::max(maxX - minX, maxZ - minZ) / MaxSide);
    gridX_ = minX, gridZ_ = minZ;
    cols_ = static_cast<int>((maxX - minX) / square_) + 1;
    rows_ = static_cast<int>((maxZ - minZ) / square_) + 1;
    auto column = [&](float x) {
        return std::clamp(static_cast<int>((x - gridX_) / square_), 0, cols_ - 1);
    };
    auto row = [&](float z) {
        return std::clamp(static_cast<int>((z - gridZ_) / square_), 0, rows_ - 1);
    };
    auto span = [&](const Solid& s, auto&& each) {
        for (int r = row(s.min.z - Reach); r <= row(s.max.z + Reach); ++r)
            for (int c = column(s.min.x - Reach); c <= column(s.max.x + Reach); ++c)
                each(c + r * cols_);
    };
    firstOnSquare_.assign(static_cast<std::size_t>(cols_ * rows_) + 1, 0);
    for (const Solid& s : solids_)
        span(s, [&](int q) { ++firstOnSquare_[static_cast<std::size_t>(q) + 1]; });
    for (std::size_t q = 1; q < firstOnSquare_.size(); ++q)
        firstOnSquare_[q] += firstOnSquare_[q - 1];
    onSquare_.assign(static_cast<std::size_t>(firstOnSquare_.back()), 0);
    PooledVector<int> filled(firstOnSquare_.begin(), firstOnSquare_.end() - 1);
    for (std::size_t i = 0; i < solids_.size(); ++i)
        span(solids_[i], [&](int q) {
            onSquare_[static_cast<std::size_t>(filled[static_cast<std::size_t>(q)]++)] =
                static_cast<int>(i);
        });
}

int GroundProbe::SquareOf(float x, float z) const {
    const float u = (x - gridX_) / square_, v = (z - gridZ_) / square_;
    if (!(u >= 0 && v >= 0)) return -1;
    const int c = static_cast<int>(u), r = static_cast<int>(v);
    if (c >= cols_ || r >= rows_) return -1;
    return c + r * cols_;
}

bool GroundProbe::LandsNear(const Vector3& origin, float height, float tolerance) {
    const float bottom = origin.y - physics_.impl_->RayLength(origin, maxDistance_);
    // What each solid near the ray may give: a hit somewhere in [lo, hi], surely or not.
    struct Candidate {
        float lo, hi;
        bool sure;
    };
    Candidate candidates[16];
    int count = 0;
    bool settled = true;
    float surest = Lowest;  // the lowest height the surely hit solid nearest above is met at
    const int square = SquareOf(origin.x, origin.z);
    const int first = square < 0 ? 0 : firstOnSquare_[static_cast<std::size_t>(square)];
    const int last = square < 0 ? 0 : firstOnSquare_[static_cast<std::size_t>(square) + 1];
    for (int k = first; k < last; ++k) {
        const Solid& s = solids_[static_cast<std::size_t>(onSquare_[static_cast<std::size_t>(k)])];
        const Side x = Across(origin.x, s.min.x, s.max.x);
        const Side z = Across(origin.z, s.min.z, s.max.z);
        if (x == Side::Outside || z == Side::Outside) continue;                // clear of it
        if (s.min.y > origin.y + Short || s.max.y < bottom - Short) continue;  // out of reach
        Candidate c{s.min.y - Short, s.max.y + Short, false};
        if (s.uprightBox && origin.y > s.max.y + Short && s.max.y > bottom + Short) {
            // Met on its top, from above, if at all.
            c = {s.max.y - Short, s.max.y + Short, x == Side::Inside && z == Side::Inside};
        }
        if (count == 16) {
            settled = false;
            break;
        }
        candidates[count++] = c;
        if (c.sure) surest = std::max(surest, c.lo);
    }
    if (settled) {
        // Near `height` throughout [lo, hi], or nowhere in it.
        auto answer = [&](float lo, float hi) {
            if (lo > height - tolerance && hi < height + tolerance) return 1;
            if (hi <= height - tolerance || lo >= height + tolerance) return 0;
            return -1;
        };
        // Without a sure hit the ray may meet nothing, which answers no.
        int agreed = surest == Lowest ? 0 : -2;
        for (int i = 0; i < count && settled; ++i) {
            const Candidate& c = candidates[i];
            if (c.hi < surest) continue;  // a sure hit is met before it
            const int a = answer(c.lo, c.hi);
            if (a < 0 || (agreed != -2 && a != agreed)) settled = false;
            agreed = a;
        }
        if (settled) return agreed == 1;
    }
    ++fullTests_;
    RaycastHit hit;
    return physics_.Raycast(Ray(origin, Vector3::down), &hit, maxDistance_, layerMask_,
                            triggers_) &&
           std::abs(hit.point().y - height) < tolerance;
}

}  // namespace Engine
