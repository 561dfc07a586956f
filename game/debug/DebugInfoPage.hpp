#pragma once
// The debug overlay ("DebugInfo"): the 14 lines of DebugInfo at the top-left, over every page,
// refreshed with the race's live values every frame. A tap on its tab slides it off the screen's
// left edge and back. It takes no press but the tab's, so the race under it plays as usual.
#include <vector>

#include "game/debug/DebugInfo.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class GameData;
class RaceScene;

class DebugInfoPage : public Page {
  public:
    static constexpr std::string_view kName = "DebugInfo";

    // `race` may be null (no race yet): only the landing lines fill then.
    DebugInfoPage(PageServices services, DebugInfo& info, const GameData& data, RaceScene* race);

    // The tab: new x = -width - x, so it slides between on screen (0) and off it (-width).
    void Onclick();
    void Update(float dt) override;
    DebugInfo& info() { return info_; }

  protected:
    void OnBuild() override;

  private:
    void ShowSuitInfo();
    void Redraw();

    DebugInfo& info_;
    const GameData& data_;
    RaceScene* race_;
    Widget* overlay_ = nullptr;
    std::vector<Widget*> lines_;
    int drawn_ = -1;  // the revision of the text on screen
};

}  // namespace fr
