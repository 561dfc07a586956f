#include "game/riders/input/TrackItemWindow.hpp"

#include <limits>

namespace fr {

namespace {
bool ByZ(float a, float b) {
    return a < b;
}
}  // namespace

void TrackItemWindow::Update(const Lists& lists) {
    if (!built_ || !SameLists(lists)) {
        Rebuild(lists);
    } else if (Node::watchedMoves() != seenMoves_) {
        Refresh();
    }
    seenMoves_ = Node::watchedMoves();
}

bool TrackItemWindow::SameLists(const Lists& lists) const {
    for (int l = 0; l < kLists; ++l) {
        const std::vector<Node*>& now = *lists[static_cast<size_t>(l)];
        const std::vector<Node*>& seen = copy_[static_cast<size_t>(l)];
        if (now.size() != seen.size() || !std::equal(now.begin(), now.end(), seen.begin())) return false;
    }
    return true;
}

float TrackItemWindow::ZOf(uint32_t key) {
    ++reads_;
    const float z = copy_[key >> kListShift][key & kIndexMask]->position().z;
    if (std::isnan(z)) {
        // Such an item meets every stretch: the whole lists are walked until it has a place.
        ++nanCount_;
        return -std::numeric_limits<float>::infinity();
    }
    return z;
}

void TrackItemWindow::Rebuild(const Lists& lists) {
    built_ = true;
    nanCount_ = 0;
    sorted_.clear();
    // Room for as many items as the lists have room for (the race sizes them up front), so a list
    // that changes mid-race is read again without allocating.
    size_t room = 0;
    for (const std::vector<Node*>* list : lists) room += list->capacity();
    sorted_.reserve(room);
    picks_.reserve(room);
    for (int l = 0; l < kLists; ++l) {
        std::vector<Node*>& copy = copy_[static_cast<size_t>(l)];
        copy.reserve(lists[static_cast<size_t>(l)]->capacity());
        copy = *lists[static_cast<size_t>(l)];
        // Keys hold the place in the list in 28 bits; a longer list is only ever walked whole.
        if (copy.size() > kIndexMask) ++nanCount_;
        for (size_t i = 0; i < copy.size() && i <= kIndexMask; ++i) {
            if (!copy[i]) continue;
            copy[i]->WatchMoves();
            const uint32_t key = static_cast<uint32_t>(l) << kListShift | static_cast<uint32_t>(i);
            sorted_.push_back({ZOf(key), key});
        }
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return ByZ(a.z, b.z); });
}

void TrackItemWindow::Refresh() {
    nanCount_ = 0;
    for (Entry& e : sorted_) e.z = ZOf(e.key);
    // Moved items are few and moved little: insertion sort puts them back in place in one pass.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        const Entry e = sorted_[i];
        size_t j = i;
        for (; j > 0 && ByZ(e.z, sorted_[j - 1].z); --j) sorted_[j] = sorted_[j - 1];
        sorted_[j] = e;
    }
}

void TrackItemWindow::Pick(float zMin, float zMax) {
    picks_.clear();
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), zMin,
                               [](const Entry& e, float z) { return ByZ(e.z, z); });
    for (; it != sorted_.end() && it->z <= zMax; ++it) picks_.push_back(it->key);
    std::sort(picks_.begin(), picks_.end());
}

}  // namespace fr
