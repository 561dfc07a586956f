#pragma once
// The debug panel's steering-gain slider, without the widget: the slider shows the gain over 250,
// and every frame the gain is set back from the slider and shown as a number.
namespace fr {

class GameConfig;
class Log;

class TestSpeed {
  public:
    static constexpr float kScale = 250.0f;

    TestSpeed(GameConfig& config, Log& log) : config_(config), log_(log) {}

    void Start();
    void Update();

    float value = 0.0f;                   // the slider
    float LeftToRightSpeed_Param = 0.0f;  // the number beside it

  private:
    GameConfig& config_;
    Log& log_;
    bool started_ = false;
};

}  // namespace fr
