#pragma once
// A lifetime token a feature keeps as a member. Timers, routines and tweens registered with it hold
// only a weak reference to its liveness flag, so destroying the feature (even from inside one of its
// own callbacks) silently ends all of them instead of leaving callbacks that point at a dead object.
#include <memory>

namespace fr {

class Owner {
  public:
    // What the scheduler and the tween manager keep: expired once the owner is gone or StopAll ran.
    using Token = std::weak_ptr<const void>;

    Owner() : alive_(std::make_shared<char>(0)) {}
    ~Owner() = default;
    // Registrations capture the address of the feature that holds this owner, so neither copying nor
    // moving it would keep them pointing at the right object.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    Owner(Owner&&) = delete;
    Owner& operator=(Owner&&) = delete;

    Token token() const { return alive_; }

    // Ends everything registered so far; later registrations run normally.
    void StopAll() { alive_ = std::make_shared<char>(0); }

  private:
    std::shared_ptr<const void> alive_;
};

}  // namespace fr
