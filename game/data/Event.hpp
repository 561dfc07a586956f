#pragma once
// A named multicast notification with no payload or one payload value.
//
// Listeners run synchronously in the order they were added. Every raise works on a snapshot of the
// listener list, so a listener added or removed while the event is being raised takes effect from
// the next raise, and a listener that removes itself (or others) never stops the rest of that raise.
// The snapshot shares ownership of the callables, so a callable removed mid-raise stays alive until
// the raise is over.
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
        entries_.push_back({id.serial, owner, std::make_shared<const Listener>(std::move(listener))});
        return id;
    }

    // Removes that one registration; false when the id is not (or no longer) registered here.
    bool Remove(ListenerId id) {
        if (id.event != this) return false;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->serial == id.serial) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void RemoveOwner(const void* owner) override {
        if (owner == nullptr) return;
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }

    void RemoveAllListeners() { entries_.clear(); }

    size_t ListenerCount() const override { return entries_.size(); }

    void Raise(const Args&... payload) {
        if (entries_.empty()) return;
        std::vector<std::shared_ptr<const Listener>> snapshot;
        snapshot.reserve(entries_.size());
        for (const Entry& e : entries_) snapshot.push_back(e.fn);
        for (const auto& fn : snapshot) (*fn)(payload...);
    }

  private:
    struct Entry {
        uint64_t serial;
        const void* owner;
        std::shared_ptr<const Listener> fn;
    };

    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 1;
};

}  // namespace fr
