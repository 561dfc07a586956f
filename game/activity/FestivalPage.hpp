#pragma once
// The festival page ("FestivalUI"): one festival entry as a full-screen picture downloaded from the
// content server, with its title and text, and either the video button of an "ad" entry (with its
// progress when it asks for several videos) or the go button of a redirect entry. Tapping the
// picture does what the button does. The picture loads off the frame: until it is there, or when
// it cannot be shown, the placeholder stands in and every button works.
#include <string>

#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"
#include "ui/image/ImageCache.hpp"

namespace fr {

class FEventSDK;
class FestivalActivity;
class GameData;
class RewardedVideos;
struct FestivaIActivityEntity;

class FestivalPage : public Page {
  public:
    static constexpr const char* kName = "FestivalUI";
    static constexpr float kCloseSeconds = 0.3f;
    // Autoplay looks at the picture this long before it closes the page.
    static constexpr float kAutoCloseSeconds = 3.0f;

    FestivalPage(PageServices services, FestivalActivity& rules, GameData& data, FEventSDK& analytics,
                 RewardedVideos& videos, ImageCache& images);

    // The entry the next opening shows (the current one when never set).
    void Prepare(int activityId) { prepared_ = activityId; }
    int entryId() const { return entryId_; }

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    void AdGetBtn();
    void ReceiveAward();
    void GoToGetBtn();
    void NoAutoShowBtn(bool on);
    void OnCloseBtn();

    // The picture's image source ("url:..."), empty when the entry has none.
    const std::string& pictureSource() const { return source_; }
    ImageState pictureState();

  protected:
    void OnBuild() override;

  private:
    const FestivaIActivityEntity* entry() const;
    void Draw();
    void DrawCounter();
    void OnPictureTap();

    FestivalActivity& rules_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    ImageCache& images_;
    Owner visitOwner_;
    Widget* panel_ = nullptr;
    Widget* picture_ = nullptr;
    Widget* title_ = nullptr;
    Widget* document_ = nullptr;
    Widget* adBtn_ = nullptr;
    Widget* counter_ = nullptr;
    Widget* goBtn_ = nullptr;
    Widget* toggle_ = nullptr;
    Widget* close_ = nullptr;
    int entryId_ = 0;   // the entry shown
    int prepared_ = 0;  // the entry the next opening shows
    std::string source_;
    bool pictureReported_ = false;
    bool videoPending_ = false;
    bool closing_ = false;
    float openFor_ = 0;
};

}  // namespace fr
