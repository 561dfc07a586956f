#pragma once
// The daily quest page: one row per slot (description, diamonds, progress strip, and the claim,
// video or taken mark by state), the quest box once every quest is claimed, and after the box the
// countdown to the next game day with the redraw-by-video button. It draws from `QuestSystem`;
// progress made while the page is closed shows the next time it opens.
#include <string>
#include <vector>

#include "engine/time/Owner.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class Clock;
class GameConfig;
class GameData;
class RewardedVideos;

class QuestPage : public Page {
  public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCloseSeconds = 0.3f;

    QuestPage(PageServices services, QuestSystem& rules, GameData& data, Clock& clock,
              const GameConfig& config, RewardedVideos& videos);

    void OnClaimBtn(int index);
    void OnVideoBtn(int index);
    void OnBoxBtn();
    void OnRefreshBtn();
    void OnCloseBtn();

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    // Row `index` ("Panel/List/QuestRow<index>"); null when there is none.
    Widget* row(int index) const;
    // "h:mm:ss" until `seconds` run out (hours not padded).
    static std::string Countdown(double seconds);

  protected:
    void OnBuild() override;

  private:
    void BuildRows();
    void Redraw();
    void DrawRow(int index);
    void DrawBox();
    void ShowPrize(const QuestSystem::BoxPrize& prize);
    void BeginClose();

    QuestSystem& rules_;
    GameData& data_;
    Clock& clock_;
    const GameConfig& config_;
    RewardedVideos& videos_;
    Widget* panel_ = nullptr;
    Widget* list_ = nullptr;
    Widget* refreshInfo_ = nullptr;
    Widget* refreshCount_ = nullptr;
    Widget* boxArea_ = nullptr;
    Widget* box_ = nullptr;
    Widget* prize_ = nullptr;
    Widget* boxProgress_ = nullptr;
    Widget* boxBtn_ = nullptr;
    Widget* refreshArea_ = nullptr;
    Widget* countdown_ = nullptr;
    Widget* refreshBtn_ = nullptr;
    Widget* close_ = nullptr;
    std::vector<Widget*> rows_;
    Owner owner_;
    float sinceTick_ = 0;
    bool closing_ = false;
    bool videoPending_ = false;
    bool showingPrize_ = false;
    bool autoTriedBox_ = false;
};

}  // namespace fr
