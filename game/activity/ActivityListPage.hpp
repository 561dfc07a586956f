#pragma once
// The activity list ("ActivityListUI"): one row per running offer with its title and text in the
// player's language, an attention mark where the offer wants it, and a go button that closes the
// list and opens the offer.
#include <functional>
#include <vector>

#include "engine/time/Owner.hpp"
#include "game/data/ActivityShowInfo.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class FEventSDK;
class GameData;

class ActivityListPage : public Page {
  public:
    static constexpr float kRowHeight = 144;
    static constexpr float kContentWidth = 560;
    static constexpr float kCloseSeconds = 0.3f;

    ActivityListPage(PageServices services, GameData& data, FEventSDK& analytics);
    ~ActivityListPage() override;

    // The rows for the next opening (the activity button hands them over).
    void SetList(std::vector<ActivityShowInfo> rows);
    // Where an opening without SetList takes its rows (the menu opening the list by name); one row
    // then opens its offer at once instead of a list of one.
    std::function<std::vector<ActivityShowInfo>()> rowsSource;
    const std::vector<ActivityShowInfo>& rows() const { return rows_; }
    void OnGotoActivity(const ActivityShowInfo& row);
    void OnClickClose();

    void OnOpen() override;
    void OnClose() override;
    // Opens the first offer.
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void DrawRows();
    void CloseThen(std::function<void()> then);

    GameData& data_;
    FEventSDK& analytics_;
    Owner visitOwner_;
    Widget* panel_ = nullptr;
    Widget* content_ = nullptr;
    Widget* close_ = nullptr;
    std::vector<ActivityShowInfo> rows_;
    bool closing_ = false;
    bool listGiven_ = false;
};

}  // namespace fr
