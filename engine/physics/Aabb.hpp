#pragma once
// World-space axis-aligned bounds: the cheap first test before the exact shape test.
#include "engine/math/Vec3.hpp"

namespace fr {

struct Aabb {
    Vec3 min;
    Vec3 max;

    // Touching faces do not count: two road items laid edge to edge are not in contact.
    bool Overlaps(const Aabb& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
    Aabb Union(const Aabb& o) const { return {Vec3::Min(min, o.min), Vec3::Max(max, o.max)}; }
    Aabb Translated(Vec3 offset) const { return {min + offset, max + offset}; }
    Vec3 size() const { return max - min; }
};

}  // namespace fr
