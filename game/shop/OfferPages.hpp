#pragma once
// The skin trials, the skin discount offer and the tutorial's way out, with their pages, built
// and registered on the page stack in one place. The Game owns one and wires a few callbacks into
// the front end (the way back's trial offer, the end of a trial, the menu's discount icon, the
// tutorial end panel, the shop's tutorial).
#include <functional>
#include <memory>

#include "game/frontend/Page.hpp"
#include "game/frontend/RewardedVideos.hpp"

namespace fr {

class Clock;
class DiscountCountdownIcon;
class DiscountOffers;
class FEventSDK;
class GameConfig;
class GameData;
class NoticeQueue;
class PageRoutes;
class PageStack;
class PrefsStore;
class Resources;
class Random;
class SDKTool;
class SkinDiscount;
class SkinDiscountPage;
class SkinTrials;
class TrialOfferPage;
class TrialTutorialPage;
class TutorialFlow;

class OfferPages {
  public:
    struct Services {
        GameData& data;
        const GameConfig& config;
        Random& random;
        FEventSDK& analytics;
        const Clock& clock;
        PrefsStore& prefs;
        PageStack& stack;
        NoticeQueue& notices;
        PageRoutes& routes;
        SDKTool& sdk;
        // Read at each video (the front end's test and simulator stand-ins).
        const RewardedVideos::Player& playVideo;
        const std::function<bool()>& videoAvailable;
        Resources& resources;  // the offered items' models
    };

    OfferPages(PageServices pages, Services services);
    ~OfferPages();
    OfferPages(const OfferPages&) = delete;
    OfferPages& operator=(const OfferPages&) = delete;

    // ---- the way back to the menu ----
    // Opens the trial offer when one is due; `onDone` runs once the player chose. False (and
    // `onDone` not called) when no offer is due.
    bool OfferTrial(std::function<void()> onDone);
    // The way back resets the race: a finished trial gives the slots back. True when the rider's
    // look must be rebuilt.
    bool EndTrial(bool rewardLevel, bool tutorial);

    // ---- the menu ----
    // The menu's "Panel/DesenoDiscount" icon; the tap opens the offer.
    void AttachDiscountIcon(Widget& icon);

    // A trial put an item on the rider: the race rider's look should follow.
    std::function<void()> onEquipmentChanged;

    SkinTrials& trials() { return *trials_; }
    SkinDiscount& discount() { return *discount_; }
    DiscountOffers& discountOffers() { return *offers_; }
    TutorialFlow& tutorial() { return *tutorial_; }
    DiscountCountdownIcon* discountIcon() { return icon_.get(); }
    TrialOfferPage& trialOfferPage() { return *offerPage_; }
    TrialTutorialPage& trialTutorialPage() { return *tutorialPage_; }
    SkinDiscountPage& discountPage() { return *discountPage_; }

  private:
    PageServices pageServices_;
    Services s_;
    RewardedVideos videos_;
    std::unique_ptr<SkinTrials> trials_;
    std::unique_ptr<SkinDiscount> discount_;
    TrialOfferPage* offerPage_ = nullptr;
    TrialTutorialPage* tutorialPage_ = nullptr;
    SkinDiscountPage* discountPage_ = nullptr;
    std::unique_ptr<TutorialFlow> tutorial_;
    std::unique_ptr<DiscountOffers> offers_;
    std::unique_ptr<DiscountCountdownIcon> icon_;
    std::function<void()> offerDone_;
};

}  // namespace fr
