#pragma once
// Hides a short-lived object `WaitTime` seconds (game time) after its first frame.
namespace fr {

class Clock;
class Node;

class Destroy {
  public:
    Destroy(Node& self, const Clock& clock) : self_(self), clock_(clock) {}

    void Start();
    void Update();
    bool done() const { return done_; }

    float WaitTime = 0.0f;

  private:
    Node& self_;
    const Clock& clock_;
    bool started_ = false;
    bool done_ = false;
    double startTime_ = 0;
};

}  // namespace fr
