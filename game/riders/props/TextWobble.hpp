#pragma once
// The pulse of a call-to-action text: local scale between 0.9 and 1.3 in x and y, six radians
// per real second.
namespace fr {

class Clock;
class Node;

class TextWobble {
  public:
    TextWobble(Node& self, const Clock& clock) : self_(self), clock_(clock) {}

    void Update();
    static float ScaleAt(double realSeconds);

  private:
    Node& self_;
    const Clock& clock_;
};

}  // namespace fr
