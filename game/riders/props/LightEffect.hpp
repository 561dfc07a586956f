#pragma once
// A slowly turning light burst: half a second after its first frame it starts turning 1 degree
// about its local z every 0.02 s of game time (50 degrees a second, whatever the frame rate).
namespace fr {

class Clock;
class Node;

class LightEffect {
  public:
    static constexpr double kDelay = 0.5;
    static constexpr double kInterval = 0.02;
    static constexpr float kStepDegrees = 1.0f;

    LightEffect(Node& self, const Clock& clock) : self_(self), clock_(clock) {}

    void Start();
    void Update();

  private:
    Node& self_;
    const Clock& clock_;
    bool started_ = false;
    double startTime_ = 0;
    long steps_ = 0;  // turns made since the start
};

}  // namespace fr
