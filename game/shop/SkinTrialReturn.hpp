#pragma once
// The end of a one-race skin trial: every slot that wears an item the player does not own goes
// back to what was worn before the trial.
namespace fr {

class GameData;

class SkinTrialReturn {
  public:
    explicit SkinTrialReturn(GameData& data) : data_(data) {}

    // True when a slot changed (the rider's look must be rebuilt).
    bool GiveBack();

  private:
    GameData& data_;
};

}  // namespace fr
