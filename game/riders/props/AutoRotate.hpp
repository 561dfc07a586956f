#pragma once
// Spins a decoration about its own axes: degrees per (scaled) second about each axis whose flag is
// set, x first, then y, then z.
namespace fr {

class Clock;
class Node;

class AutoRotate {
  public:
    AutoRotate(Node& self, const Clock& clock) : self_(self), clock_(clock) {}

    void Update();

    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = false;
    float xSpeed = 0.0f;
    float ySpeed = 0.0f;
    float zSpeed = 0.0f;

  private:
    Node& self_;
    const Clock& clock_;
};

}  // namespace fr
