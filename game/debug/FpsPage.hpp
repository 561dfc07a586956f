#pragma once
// The frame-rate readout ("Fps_Count"): "FPS:" and the frames per real second over the last
// measurement, at the top-left over every page.
#include <functional>

#include "game/debug/FpsCount.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class FpsPage : public Page {
  public:
    static constexpr std::string_view kName = "Fps_Count";

    // `realSeconds` reads the real clock (the wall clock in the app, a fake one in tests).
    FpsPage(PageServices services, float updateInterval, std::function<double()> realSeconds);

    // Counts the frame the game just ran.
    void Update(float dt) override;
    const FpsCount& count() const { return count_; }

  protected:
    void OnBuild() override;

  private:
    FpsCount count_;
    std::function<double()> realSeconds_;
    Widget* label_ = nullptr;
};

}  // namespace fr
