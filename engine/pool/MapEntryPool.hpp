#pragma once
// Keeps the entries taken out of a node-based map (std::map, std::unordered_map) for reuse, so a
// map that is emptied and refilled over and over (an index rebuilt every race, a lookup whose keys
// come and go) stops allocating once it has held its largest set of keys.
//
// A reused entry's value is reset before it is handed out: cleared when it has clear() (a vector
// keeps its capacity), else value-initialised.
#include <iterator>
#include <utility>
#include <vector>

namespace fr {

template <typename Map>
class MapEntryPool {
  public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using iterator = typename Map::iterator;

    // Empties map, keeping its entries here.
    void Clear(Map& map) {
        while (!map.empty()) spare_.push_back(map.extract(map.begin()));
    }

    // Takes one entry out of map and keeps it; returns the iterator after it.
    iterator Erase(Map& map, iterator it) {
        iterator next = std::next(it);
        spare_.push_back(map.extract(it));
        return next;
    }

    // The entry for key, added (from a kept entry when there is one) with a reset value when
    // absent. The flag tells whether it was added.
    std::pair<iterator, bool> TryEmplace(Map& map, const key_type& key) {
        if (auto it = map.find(key); it != map.end()) return {it, false};
        if (spare_.empty()) return map.try_emplace(key);
        auto entry = std::move(spare_.back());
        spare_.pop_back();
        entry.key() = key;
        Reset(entry.mapped());
        return {map.insert(std::move(entry)).position, true};
    }

    // map[key], without allocating when an entry is kept.
    mapped_type& operator()(Map& map, const key_type& key) { return TryEmplace(map, key).first->second; }

    size_t spareCount() const { return spare_.size(); }

  private:
    static void Reset(mapped_type& value) {
        if constexpr (requires { value.clear(); }) {
            value.clear();
        } else {
            value = mapped_type{};
        }
    }

    std::vector<typename Map::node_type> spare_;
};

}  // namespace fr
