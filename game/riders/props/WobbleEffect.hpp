#pragma once
// A gentle pulse on a sign or pick-up: its local scale breathes between 0.9 and 1.1 in x and y
// (z stays 1), in real time so it keeps pulsing through the tutorial's slow motion and pauses.
namespace fr {

class Clock;
class Node;

class WobbleEffect {
  public:
    WobbleEffect(Node& self, const Clock& clock) : self_(self), clock_(clock) {}

    void Update();
    // The scale at `realSeconds` since start-up.
    float ScaleAt(double realSeconds) const;

    float speed = 6.0f;

  private:
    Node& self_;
    const Clock& clock_;
};

}  // namespace fr
