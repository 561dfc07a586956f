#pragma once
// A named multicast notification with no payload or one payload value.
//
// Listeners run synchronously in the order they were added. A listener added or removed while the
// event is being raised takes effect from the next raise, and a listener that removes itself (or
// others) never stops the rest of that raise. Each registration remembers the raise count when it
// was added and removed, so a raise runs exactly the listeners registered when it began, without
// copying the list: raising allocates nothing, which matters for events raised every frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fr {

class EventBase;

// Names one registration on one event; a default id names nothing.
struct ListenerId {
    const EventBase* event = nullptr;
    uint64_t serial = 0;

    bool valid() const { return event != nullptr; }
    friend bool operator==(const ListenerId&, const ListenerId&) = default;
};

class EventBase {
  public:
    EventBase() = default;
    virtual ~EventBase() = default;
    // The ids point at the event, so it stays where it was built.
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    // Drops every registration made on behalf of `owner` (a page unregistering everything it added).
    virtual void RemoveOwner(const void* owner) = 0;
    virtual size_t ListenerCount() const = 0;
};

template <class... Args>
class Event final : public EventBase {
  public:
    using Listener = std::function<void(const Args&...)>;

    // Adds a listener; `owner` tags it for RemoveOwner. Adding the same callable twice runs it twice.
    ListenerId Add(Listener listener, const void* owner = nullptr) {
        if (!listener) return {};
        ListenerId id{this, nextSerial_++};
        entries_.push_back(
            {id.serial, owner, std::make_shared<const Listener>(std::move(listener)), raises_});
        return id;
    }

    // Removes that one registration; false when the id is not (or no longer) registered here.
    bool Remove(ListenerId id) {
        if (id.event != this) return false;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->serial == id.serial && it->removedAt == kNever) {
                Retire(it);
                return true;
            }
        }
        return false;
    }

    void RemoveOwner(const void* owner) override {
        if (owner == nullptr) return;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->owner == owner && it->removedAt == kNever) {
                if (depth_ == 0) {
                    it = entries_.erase(it);
                    continue;
                }
                Retire(it);
            }
            ++it;
        }
    }

    void RemoveAllListeners() {
        if (depth_ == 0) {
            entries_.clear();
            return;
        }
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->removedAt == kNever) Retire(it);
    }

    size_t ListenerCount() const override {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.removedAt == kNever;
        return n;
    }

    void Raise(const Args&... payload) {
        if (entries_.empty()) return;
        const uint64_t raise = ++raises_;
        const size_t count = entries_.size();  // later entries were added during this raise
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].addedAt >= raise || entries_[i].removedAt < raise) continue;
            // Hold the callable: the list may grow (and move) while it runs.
            const std::shared_ptr<const Listener> fn = entries_[i].fn;
            (*fn)(payload...);
        }
        if (--depth_ == 0 && retired_) {
            std::erase_if(entries_, [](const Entry& e) { return e.removedAt != kNever; });
            retired_ = false;
        }
    }

  private:
    static constexpr uint64_t kNever = UINT64_MAX;

    struct Entry {
        uint64_t serial;
        const void* owner;
        std::shared_ptr<const Listener> fn;
        uint64_t addedAt;  // raise count when added: raises that began later run it
        uint64_t removedAt = kNever;
    };

    template <class It>
    void Retire(It it) {
        if (depth_ == 0) {
            entries_.erase(it);
            return;
        }
        it->removedAt = raises_;  // raises that began before now still run it
        retired_ = true;
    }

    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 1;
    uint64_t raises_ = 0;
    int depth_ = 0;
    bool retired_ = false;
};

}  // namespace fr
