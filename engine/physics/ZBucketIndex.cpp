/*
 * Sorts colliders into buckets by z range, so that a query can look at a short stretch only.
 * Insert writes the range and its bucket numbers into the collider's own slot, and Erase reads
 * them back to find the lists holding it. Ranges that are not finite, too far out or too long go
 * to one separate list. The bucket table grows at either end on demand.
 */
#include "engine/physics/ZBucketIndex.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
// Fills the gap with the last entry, so a list's order is not kept.
void EraseOne(std::vector<Collider*>& list, const Collider* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}
}  // namespace

ZBucketIndex::ZBucketIndex(float bucketSize, int wideBuckets)
    : bucketSize_(bucketSize > 0 ? bucketSize : 10.0f), wideBuckets_(std::max(1, wideBuckets)) {}

int ZBucketIndex::BucketOf(float z) const {
    const float clamped = std::clamp(z, -kMaxIndexedZ, kMaxIndexedZ);
    // Floor, unlike a bare cast, rounds down below zero: with 10-unit buckets, -0.5 falls in
    // bucket -1, not 0.
    return static_cast<int>(std::floor(clamped / bucketSize_));
}

void ZBucketIndex::Reserve(int first, int last) {
    if (buckets_.empty()) {
        origin_ = first;
        buckets_.resize(static_cast<size_t>(last - first + 1));
        return;
    }
    // Growing the front shifts positions but not bucket numbers: with origin 0 and first -2,
    // bucket 0 moves to position 2.
    if (first < origin_) {
        buckets_.insert(buckets_.begin(), static_cast<size_t>(origin_ - first), {});
        origin_ = first;
    }
    const int end = origin_ + static_cast<int>(buckets_.size()) - 1;
    if (last > end) buckets_.resize(buckets_.size() + static_cast<size_t>(last - end));
}

void ZBucketIndex::ReserveRange(float zMin, float zMax) {
    if (!std::isfinite(zMin) || !std::isfinite(zMax) || !(zMin <= zMax)) return;
    const int first = BucketOf(zMin);
    const int last = std::min(BucketOf(zMax), first + kMaxReservedBuckets - 1);
    Reserve(first, last);
    for (int b = first; b <= last; ++b) {
        std::vector<Collider*>& bucket = buckets_[static_cast<size_t>(b - origin_)];
        if (bucket.capacity() < kBucketRoom) bucket.reserve(kBucketRoom);
    }
}

void ZBucketIndex::Insert(Collider& c, float zMin, float zMax) {
    // Must run before the slot is overwritten, since Erase needs the old bucket numbers.
    if (c.index_.indexed) Erase(c);
    auto& slot = c.index_;
    slot.indexed = true;
    slot.zMin = zMin;
    slot.zMax = zMax;
    const bool finite = std::isfinite(zMin) && std::isfinite(zMax);
    const bool far = std::fabs(zMin) > kMaxIndexedZ || std::fabs(zMax) > kMaxIndexedZ;
    slot.first = finite ? BucketOf(zMin) : 0;
    slot.last = finite ? BucketOf(zMax) : 0;
    // With 10-unit buckets and a limit of 12, 0 to 119 covers 12 buckets and stays; 0 to 120
    // covers 13 and goes wide.
    slot.wide = !finite || far || slot.last - slot.first + 1 > wideBuckets_;
    if (slot.wide) {
        wide_.push_back(&c);
        return;
    }
    Reserve(slot.first, slot.last);
    for (int b = slot.first; b <= slot.last; ++b) {
        std::vector<Collider*>& bucket = buckets_[static_cast<size_t>(b - origin_)];
        // Room for a busy stretch of track at once: a bucket fills up again every race, and growing
        // it one doubling at a time cost an allocation each time a track put more in it than before.
        if (bucket.capacity() == 0) bucket.reserve(kBucketRoom);
        bucket.push_back(&c);
    }
}

void ZBucketIndex::Erase(Collider& c) {
    auto& slot = c.index_;
    if (!slot.indexed) return;
    if (slot.wide) {
        EraseOne(wide_, &c);
    } else {
        for (int b = slot.first; b <= slot.last; ++b)
            EraseOne(buckets_[static_cast<size_t>(b - origin_)], &c);
    }
    slot.indexed = false;
}

}  // namespace fr
