#pragma once
// Colliders indexed by where they lie along the track (z), so a query near a rider looks only
// at the few buckets it overlaps: a frame costs the same on a 20 000-item track as on a short
// one. Colliders longer than a handful of buckets (the road's own collision piece, stretched
// over the whole track) are kept on a short "wide" list that every query visits.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.hpp"

namespace fr {

class ZBucketIndex {
  public:
    explicit ZBucketIndex(float bucketSize = 10.0f, int wideBuckets = 12);

    void Insert(Collider& c, float zMin, float zMax);
    // Readies the buckets over [zMin, zMax] (at most kMaxReservedBuckets of them from zMin), each
    // with room for a busy stretch, so that laying a track there later does not allocate.
    void ReserveRange(float zMin, float zMax);
    void Erase(Collider& c);
    // True when the collider sits in the index with exactly this z range.
    static bool IndexedAs(const Collider& c, float zMin, float zMax) {
        return c.index_.indexed && c.index_.zMin == zMin && c.index_.zMax == zMax;
    }

    // Calls visit(Collider&) once for every indexed collider whose bucket range meets [zMin, zMax].
    template <typename Visit>
    void Query(float zMin, float zMax, Visit&& visit) const {
        const uint32_t stamp = ++stamp_;
        for (Collider* c : wide_) visit(*c);
        if (buckets_.empty() || !(zMin <= zMax)) return;
        const int lo = std::max(BucketOf(zMin), origin_);
        const int hi = std::min(BucketOf(zMax), origin_ + static_cast<int>(buckets_.size()) - 1);
        for (int b = lo; b <= hi; ++b) {
            for (Collider* c : buckets_[static_cast<size_t>(b - origin_)]) {
                if (c->index_.visitStamp == stamp) continue;  // spans several buckets
                c->index_.visitStamp = stamp;
                visit(*c);
            }
        }
    }

    float bucketSize() const { return bucketSize_; }
    size_t bucketCount() const { return buckets_.size(); }
    size_t wideCount() const { return wide_.size(); }

  private:
    // Farther than this from the origin a collider is treated as wide rather than growing the
    // bucket table without bound (a node sent far away to hide it).
    static constexpr float kMaxIndexedZ = 1.0e6f;
    // Colliders a bucket has room for when first used.
    static constexpr size_t kBucketRoom = 32;
    // A reserved range beyond this many buckets (100 km of track at the default size) is cut short.
    static constexpr int kMaxReservedBuckets = 10000;

    int BucketOf(float z) const;
    void Reserve(int first, int last);

    float bucketSize_;
    int wideBuckets_;
    std::vector<std::vector<Collider*>> buckets_;
    int origin_ = 0;  // bucket number of buckets_[0]
    std::vector<Collider*> wide_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace fr
