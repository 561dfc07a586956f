/*
 * Drives SDKTool against a scripted ad host and checks what comes out on its other sides: the
 * feature's callback, the recorded presentation steps, the analytics events, the saved counters
 * and the log. A test normally gets a facade from Tool(), makes a request, lets the host answer
 * with AnswerNext() or a named Send(), and then calls Step() to move time forward, because the
 * answer is held back before it reaches the feature. The services live in the fixture and outlast
 * each facade, so tests that loop over several cases clear whatever they count between passes.
 */
#include "game/services/SDKTool.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "game/services/Settings.hpp"

namespace fr {
namespace {

using Answer = ScriptedAdHost::Answer;

// Writes each call as a short phrase into one shared list, so a test can compare the exact
// sequence across different methods with a single vector.
struct RecordingPresentation : AdPresentation {
    std::vector<std::string> steps;
    void ShowWaitingOverlay() override { steps.push_back("show overlay"); }
    void ShowOverlayTip(const std::string& term) override { steps.push_back("tip " + term); }
    void RemoveWaitingOverlay() override { steps.push_back("remove overlay"); }
    void SetCameraAudioEnabled(bool enabled) override {
        steps.push_back(enabled ? "camera audio on" : "camera audio off");
    }
    void MutePlayerEngine() override { steps.push_back("mute engine"); }
    void OnAdCompleted() override { steps.push_back("menu ad completed"); }
};

// A null `other` means the ad has no detail, and the event text then ends after the type. The text
// is copied during the call, so no pointer is kept.
struct RecordingAnalytics : AdAnalytics {
    std::vector<std::string> events;
    void LogADEvent(const std::string& adType, const std::string* other) override {
        events.push_back("click " + adType + (other ? " " + *other : ""));
    }
    void LogADCompletedEvent(const std::string& adType, const std::string* other) override {
        events.push_back("completed " + adType + (other ? " " + *other : ""));
    }
};

// What one feature's callback received.
struct Outcome {
    int calls = 0;
    // Stays empty until the callback runs, which separates "never answered" from "answered with
    // false".
    std::optional<bool> value;
    // The returned callback holds this object's address, so the Outcome must stay in place and in
    // scope for as long as the answer may still be delivered.
    SDKTool::AdCallback Callback() {
        return [this](bool paid) {
            ++calls;
            value = paid;
        };
    }
};

class SDKToolTest : public testing::Test {
  protected:
    // Only "shop" and "revive" get a network id here; tests use the other placement names to see
    // what happens without one. Capture has to be on before a test can ask the log what it
    // contains.
    SDKToolTest() {
        log.SetCapture(true);
        placements.shopAd = {"shop", "net-shop"};
        placements.reviveAd = {"revive", "net-revive"};
        events.LookAD.Add([this] { ++lookAds; });
    }

    // Builds a new facade over the same services, so a pending request or an interstitial count
    // from the previous one is gone, while data, host calls and recorded steps carry over.
    // References returned by earlier calls dangle afterwards. The class name decides which ad path
    // the facade takes.
    SDKTool& Tool(std::string className = AndroidSDK::kDefaultClassName) {
        tool.reset();  // a facade going away disconnects the host, so the old one goes first
        tool = std::make_unique<SDKTool>(
            SDKTool::Services{host, data, config, events, scheduler, random, settings, log},
            SDKTool::Options{std::move(className), placements});
        tool->SetPresentation(&presentation);
        tool->SetAnalytics(&analytics);
        // The facade sees the race count only through these two functions: one reads the fixture's
        // `races`, the other sets it to zero when an interstitial cycle ends. Tests can therefore
        // set `races` directly and watch it being reset.
        tool->SetInterstitialRaceCounter([this] { return races; }, [this] { races = 0; });
        return *tool;
    }

    void Step(float seconds) {
        // Counts frames at 60 per second and rounds to the nearest: 0.15 s gives 9 frames, and
        // 0.07 s gives 4.2, hence 4. Without the added half, a product just below a whole number
        // would lose a frame.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The clock moves first so that the scheduler's tick works with the time of the new
            // frame.
            clock.BeginFrame();
            scheduler.Tick();
        }
    }

    // Members are built in the order written here, and later ones take earlier ones in their
    // initialisers: prefs needs log, data needs prefs, clock, log and events, and scheduler needs
    // clock and log. Moving one above something it uses would hand out an object that is not built
    // yet.
    Log log;
    MemoryPrefsStore prefs{&log};
    Clock clock;
    EventManager events;
    GameData data{prefs, clock, log, events, std::filesystem::path(testing::TempDir()), "en_US"};
    GameConfig config;
    Scheduler scheduler{clock, &log};
    // A fixed seed keeps runs repeatable.
    Random random{7};
    Settings settings;
    ScriptedAdHost host;
    HarrowfenSDK::Placements placements;
    RecordingPresentation presentation;
    RecordingAnalytics analytics;
    int races = 0;
    int lookAds = 0;
    // Declared last so that it is destroyed first: the facade disconnects from the host as it
    // goes, and the host must still exist then.
    std::unique_ptr<SDKTool> tool;
};

// ---- Requests and answers ----

TEST_F(SDKToolTest, OnlyTheLaterOfTwoUnansweredRequestsIsPaid) {
    // The first name leads to the ad SDK's own loading path, the second to a plain call on the
    // host. Both must follow the same rule: a new request replaces the one still waiting, whose
    // callback is then never run.
    for (const char* className : {"fr.flipride.harrowfen.HostBridge", "fr.flipride.plain.HostBridge"}) {
        SCOPED_TRACE(className);
        SDKTool& sdk = Tool(className);
        Outcome first, second;
        sdk.rewardVideo("shop", first.Callback());
        sdk.rewardVideo("revive", second.Callback());
        ASSERT_TRUE(host.AnswerNext());
        host.AnswerNext();  // the host's own path keeps both calls: its second answer finds no one waiting
        Step(0.5f);
        EXPECT_EQ(first.calls, 0);
        EXPECT_EQ(second.calls, 1);
        EXPECT_EQ(second.value, true);
        // Both requests count as looks, but only the paid one counts as completed.
        EXPECT_EQ(data.AccuLookADTimes, 2);
        EXPECT_EQ(data.AccuLookADCompletedTimes, 1);
        EXPECT_EQ(lookAds, 1);
        EXPECT_FALSE(sdk.HasPendingAd());
        // These outlive the facade that Tool() replaces, so the second pass would otherwise start
        // from 2, 1 and 1.
        data.AccuLookADTimes = data.AccuLookADCompletedTimes = lookAds = 0;
    }
}

// One facade serves the four cases, so the look count adds up to 4 while the completed count and
// the LookAD event stay at zero. The callback must still run once with false, or the feature would
// wait forever.
TEST_F(SDKToolTest, AnUnpaidVideoGivesFalseAndNothingElse) {
    struct Case {
        Answer answer;
        const char* tip;  // the overlay's error term, if any
    };
    const Case cases[] = {{Answer::Incomplete, nullptr},
                          {Answer::ServerFailure, "tip errorTip1"},
                          {Answer::PlayFailure, "tip errorTip2"},
                          {Answer::LoadFailure, "tip errorTip3"}};
    SDKTool& sdk = Tool();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        presentation.steps.clear();
        Outcome outcome;
        host.QueueAnswer(c.answer);
        sdk.rewardVideo("shop", outcome.Callback());
        host.AnswerNext();
        // By this time both the delayed callback and the removal of the overlay after its tip must
        // have happened.
        Step(1.1f);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.value, false);
        EXPECT_EQ(lookAds, 0);
        EXPECT_EQ(data.AccuLookADCompletedTimes, 0);
        // The incomplete case has no tip, and its presentation steps are not compared.
        if (c.tip) {
            EXPECT_EQ(presentation.steps,
                      (std::vector<std::string>{"show overlay", c.tip, "remove overlay"}));
        }
    }
    EXPECT_EQ(data.AccuLookADTimes, 4);
    EXPECT_TRUE(log.Contains("广告播放失败---->"));
}

// On the plain bridge the answer is a message whose text carries the result. "stamina" has no
// network id in the fixture, yet the request goes out and is counted as a look.
TEST_F(SDKToolTest, TheHostsFalseAnswerPaysNothing) {
    SDKTool& sdk = Tool("fr.flipride.plain.HostBridge");
    Outcome outcome;
    sdk.rewardVideo("stamina", outcome.Callback());
    host.Send("CallbackAd", "false");
    Step(0.5f);
    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(lookAds, 0);
    EXPECT_EQ(data.AccuLookADCompletedTimes, 0);
    EXPECT_EQ(data.AccuLookADTimes, 1);
}

// A fifth of a second is 12 frames at 60 per second. The first step runs 9 frames, which is too
// early; the second adds 4, and the 13 in total are just past the delay.
TEST_F(SDKToolTest, TheAnswerReachesTheFeatureAfterAFifthOfASecond) {
    SDKTool& sdk = Tool();
    Outcome outcome;
    sdk.rewardVideo("shop", outcome.Callback());
    host.AnswerNext();
    Step(0.15f);
    EXPECT_EQ(outcome.calls, 0);
    // The LookAD event waits together with the callback and is not raised when the answer arrives.
    EXPECT_EQ(lookAds, 0);
    Step(0.07f);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(lookAds, 1);
    EXPECT_EQ(presentation.steps.back(), "menu ad completed");
    EXPECT_TRUE(log.Contains("广告播放成功---->"));
}

// The first "true" takes the waiting request out, so the repeat finds nobody. The request for
// "revive" then becomes the waiting one while the earlier payment is still delayed. When the delay
// ends, the payment must go to the callback it was taken for, not to whichever request is waiting
// by then.
TEST_F(SDKToolTest, AnswersBelongToTheRequestWaitingWhenTheyArrive) {
    SDKTool& sdk = Tool("fr.flipride.plain.HostBridge");
    Outcome first, second;
    sdk.rewardVideo("shop", first.Callback());
    host.Send("CallbackAd", "true");
    host.Send("CallbackAd", "true");               // a repeated answer must not pay twice
    sdk.rewardVideo("revive", second.Callback());  // asked for during the delay
    Step(0.5f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_TRUE(sdk.HasPendingAd());
    EXPECT_EQ(data.AccuLookADCompletedTimes, 1);
}

TEST_F(SDKToolTest, AnAnswerWithNobodyWaitingIsIgnored) {
    // The returned reference is not needed, but a facade must exist to be listening when the host
    // sends.
    Tool();
    host.Send("CallbackAd", "true");
    Step(0.5f);
    EXPECT_EQ(lookAds, 0);
    EXPECT_EQ(data.AccuLookADCompletedTimes, 0);
}

// The rows run in order on one facade, and each expected id depends on the row before: the second
// "nonsense" gives net-shop only because "shop" had just chosen it.
TEST_F(SDKToolTest, PlacementNamesChooseTheNetworkIdAndUnknownNamesKeepIt) {
    SDKTool& sdk = Tool();
    const std::pair<const char*, const char*> steps[] = {
        {"nonsense", ""},
        {"shop", "net-shop"},
        {"nonsense", "net-shop"},
        {"sign", "net-shop"},  // a known name without a configured id keeps it too
        {"revive", "net-revive"}};
    for (const auto& [placement, id] : steps) {
        // An empty callback is allowed; the request still goes to the host.
        sdk.rewardVideo(placement, {});
        EXPECT_EQ(sdk.harrowfen().currentPlacementId(), id) << placement;
    }
    // Each of the five requests leads to a load, including those whose name chose no new id. The
    // assertion also protects the back() calls below from an empty list.
    ASSERT_EQ(host.loads().size(), 5u);
    EXPECT_EQ(host.loads().back().placementId, "net-revive");
    EXPECT_EQ(host.loads().back().userId, "-1");
    EXPECT_TRUE(host.loads().back().rewardRequired);
    EXPECT_FALSE(log.Contains("net-shop"));  // ad network ids stay out of the log
}

// An entry has to be a list holding a name and an id. A bare string such as "x2" and a list with
// only the name are both refused: the field stays empty and the log names the file and the key.
TEST_F(SDKToolTest, PlacementsAreReadFromSettingsAndBadEntriesReported) {
    HarrowfenSDK::Placements read;
    read.ReadFrom(nlohmann::json{{"shopAd", {"shop", "x1"}}, {"tryAd", "x2"}, {"luckyAd", {"lucky"}}},
                  "settings.json", log);
    EXPECT_EQ(read.shopAd, (std::vector<std::string>{"shop", "x1"}));
    EXPECT_TRUE(read.tryAd.empty());
    EXPECT_TRUE(read.luckyAd.empty());
    EXPECT_TRUE(log.Contains("settings.json: ad placement \"tryAd\""));
    EXPECT_TRUE(log.Contains("settings.json: ad placement \"luckyAd\""));
}

// With sound on, the sequence is show overlay, camera audio off, mute engine, remove overlay,
// camera audio on. With sound off, the two camera steps drop out, so a video can't switch on audio
// the player had turned off; the engine is muted either way. No Step() is needed, because none of
// this waits for the delay.
TEST_F(SDKToolTest, TheVideoMutesTheGameWhileItPlays) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        data.SoundSwitch = sound;
        presentation.steps.clear();
        SDKTool& sdk = Tool();
        sdk.rewardVideo("shop", {});
        host.AnswerNext();
        std::vector<std::string> expected{"show overlay"};
        if (sound) expected.push_back("camera audio off");
        expected.insert(expected.end(), {"mute engine", "remove overlay"});
        if (sound) expected.push_back("camera audio on");
        EXPECT_EQ(presentation.steps, expected);
    }
}

// The "gdt" and "ssp" parts of the class name each select their own call, and "plain" gets the
// general one. The last row keeps the plain name but sets the channel ratio to -1, which is enough
// to select the GDT call. The empty load list shows that the ad SDK's own path was not used.
TEST_F(SDKToolTest, TheHostBridgeChoosesTheRewardVideoCallByItsName) {
    struct Case {
        const char* className;
        float channelRatio;
        const char* call;
    };
    const Case cases[] = {{"fr.flipride.gdt.HostBridge", 1.0f, "ShowGDTRewardVideo"},
                          {"fr.flipride.ssp.HostBridge", 1.0f, "Show360RewardVideo"},
                          {"fr.flipride.plain.HostBridge", 1.0f, "ShowRewardVideo"},
                          {"fr.flipride.plain.HostBridge", -1.0f, "ShowGDTRewardVideo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        config.channelRatio = c.channelRatio;
        host.ClearCalls();
        Tool(c.className).rewardVideo("shop", {});
        EXPECT_EQ(host.CallNames(), (std::vector<std::string>{c.call}));
        EXPECT_TRUE(host.loads().empty());
    }
}

TEST_F(SDKToolTest, AFeaturesAdReportsClickGrantAndCompletionInOrder) {
    SDKTool& sdk = Tool();
    std::vector<std::string> order;
    // The placement "shop" goes to the host, while "shopSkin" and the detail "205" go to
    // analytics. The two flags left out here keep their defaults, with which the host receives
    // both the click and the impression event.
    sdk.WatchRewardedAd({"shop", "shopSkin", std::string("205")},
                        [&](bool paid) { order.push_back(paid ? "grant" : "no grant"); });
    host.AnswerNext();
    Step(0.3f);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"click shopSkin 205", "completed shopSkin 205"}));
    EXPECT_EQ(order, (std::vector<std::string>{"grant"}));
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"adClickEvent", "adImpressionEvent"}));
    EXPECT_EQ(host.LastCall("adImpressionEvent")->text, "shop");

    // The skin trial tells the host nothing; an unpaid ad reports no completion.
    host.ClearCalls();
    analytics.events.clear();
    host.QueueAnswers({false});
    // No detail is given and both flags are false, so the host hears nothing. Analytics still
    // records the click before the outcome is known.
    sdk.WatchRewardedAd({"try", "trySkin", std::nullopt, false, false},
                        [&](bool paid) { order.push_back(paid ? "grant" : "no grant"); });
    host.AnswerNext();
    Step(0.3f);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"click trySkin"}));
    EXPECT_EQ(order.back(), "no grant");
}

// ---- Stamina-full time ----

TEST_F(SDKToolTest, StaminaFullTimeCountsFiveMinutesPerMissingPoint) {
    const std::tuple<int, int, int> cases[] = {
        {5, 5, 0}, {5, 4, 300}, {5, 0, 1500}, {5, 6, 10000}, {5, 40, 10000}};
    for (const auto& [cap, stamina, seconds] : cases) {
        EXPECT_EQ(SDKTool::StaminaFullSeconds(cap, stamina), seconds) << stamina << " of " << cap;
    }
    config.staminaMax = 5;
    Tool().saveTime(7);
    // LastCall() is dereferenced on the next line, so a missing call has to stop the test here.
    ASSERT_NE(host.LastCall("saveTime"), nullptr);
    EXPECT_EQ(host.LastCall("saveTime")->number, 10000);
}

// The default cap has to be 5 for these numbers: 2 points leave three missing, 3 * 300 = 900, and
// 4 points leave one, 300. The source is asked again for each message, which is why changing the
// local `stamina` is enough.
TEST_F(SDKToolTest, StaminaTimeGoesOutAtStartAndWhenTheHostAsks) {
    SDKTool& sdk = Tool();
    sdk.Start();
    EXPECT_EQ(host.CountOf("saveTime"), 0);  // stamina not known yet
    int stamina = 2;
    sdk.SetStaminaSource([&] { return stamina; });
    sdk.Start();
    EXPECT_EQ(host.LastCall("saveTime")->number, 900);
    stamina = 4;
    host.Send("UpdateStaminaAmount", "true");
    EXPECT_EQ(host.LastCall("saveTime")->number, 300);
    host.Send("UpdateStaminaAmount", "false");
    // One message came from the second Start() and one from the host's "true"; its "false" added
    // none.
    EXPECT_EQ(host.CountOf("saveTime"), 2);
    EXPECT_TRUE(log.Contains("初始化SDK...."));
}

// Keys are set after the facade was built, so Start() has to read them when called. The letter in
// "12a4" stops the ad SDK but not attribution, since each is checked separately. The log is
// searched after both starts and must not hold even the refused id.
TEST_F(SDKToolTest, StartHandsOnlyWellFormedKeysToTheSdksAndNeverLogsThem) {
    SDKTool& sdk = Tool();
    settings.adAppId = "12a4";
    settings.adAppKey = "0123456789abcdef";
    settings.attributionKey = "abcdefghij0123456789AB";
    sdk.Start();
    EXPECT_EQ(host.initialisedSdk(), 0);
    EXPECT_EQ(host.initialisedAttribution(), 1);
    settings.adAppId = "1234";
    sdk.Start();
    EXPECT_EQ(host.initialisedSdk(), 1);
    for (const std::string& line : log.Captured()) {
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
        EXPECT_EQ(line.find("abcdefghij0123456789AB"), std::string::npos) << line;
        EXPECT_EQ(line.find("12a4"), std::string::npos) << line;
    }
}

// ---- Interstitials ----

TEST_F(SDKToolTest, APlayerWhoNeverRatedSeesNoInterstitial) {
    SDKTool& sdk = Tool();
    // High enough that the race count can't be the reason for a refusal. Only the value 1 counts
    // as rated; 2 is refused just like 0.
    races = 50;
    for (int rated : {0, 2}) {
        data.IsRated = rated;
        EXPECT_FALSE(sdk.checkIsShowInterstitial()) << rated;
    }
    data.IsRated = 1;
    EXPECT_TRUE(sdk.checkIsShowInterstitial());
    EXPECT_EQ(host.CountOf("showInterstitial"), 1);
}

// The host's "true" also sets the played-video flag, and that flag blocks interstitials even with
// enough races. ResetPlayedVideo() clears it.
TEST_F(SDKToolTest, AnAvailableRewardedVideoSuppressesInterstitialsUntilTheNextRace) {
    SDKTool& sdk = Tool();
    data.IsRated = 1;
    races = 5;
    host.Send("RewardedVideoAvailabilityChangedEvent", "true");
    EXPECT_FALSE(sdk.checkIsShowInterstitial());
    sdk.ResetPlayedVideo();
    EXPECT_TRUE(sdk.checkIsShowInterstitial());
}

// A player with exactly newToOldPlayCount saved plays is still new: 10 uses the limit 2 and count
// 1, while 11 uses 3 and 2. One race below the limit shows nothing; at the limit, interstitials
// may be shown until the cycle's count is used up.
TEST_F(SDKToolTest, InterstitialPacingFollowsNewAndEstablishedPlayerValues) {
    config.newToOldPlayCount = 10;
    config.newUserPlayLimit = 2;
    config.newUserPlayCount = 1;
    config.oldUserPlayLimit = 3;
    config.oldUserPlayCount = 2;
    struct Case {
        int savedPlays;
        int racesNeeded;
        int perCycle;
    };
    for (const Case& c : {Case{10, 2, 1}, Case{11, 3, 2}}) {
        SCOPED_TRACE(c.savedPlays);
        prefs.SetInt("playerTimes", c.savedPlays);
        data.IsRated = 1;
        SDKTool& sdk = Tool();
        races = c.racesNeeded - 1;
        EXPECT_FALSE(sdk.checkIsShowInterstitial());
        races = c.racesNeeded;
        for (int shown = 1; shown <= c.perCycle; ++shown) {
            EXPECT_TRUE(sdk.checkIsShowInterstitial()) << shown;
            // Closing is what counts an interstitial, not showing it. For 11 saved plays the first
            // close makes the count 1; the second reaches 2, which ends the cycle and sets both
            // counters to zero.
            host.Send("InterstitialAdClosedEvent");
        }
        // The cycle is over: counters restart and the next race alone is not enough.
        EXPECT_EQ(races, 0);
        EXPECT_EQ(sdk.isShowInterstitialTimes(), 0);
        EXPECT_FALSE(sdk.checkIsShowInterstitial());
    }
}

// The second close brings the count to the cycle's 2 while races is only 1, so no reset follows.
// With races later at 3, past the limit of 2, the used-up count alone still refuses.
TEST_F(SDKToolTest, NoMoreThanTheCyclesCountAreShown) {
    config.newUserPlayLimit = 2;
    config.newUserPlayCount = 2;
    data.IsRated = 1;
    SDKTool& sdk = Tool();
    races = 2;
    EXPECT_TRUE(sdk.checkIsShowInterstitial());
    host.Send("InterstitialAdClosedEvent");
    EXPECT_EQ(sdk.isShowInterstitialTimes(), 1);
    races = 1;  // the cycle was reset elsewhere: below the threshold, nothing restarts
    host.Send("InterstitialAdClosedEvent");
    EXPECT_EQ(sdk.isShowInterstitialTimes(), 2);
    races = 3;
    EXPECT_FALSE(sdk.checkIsShowInterstitial());
}

// ---- Host callbacks by name ----

TEST_F(SDKToolTest, HostCallbacksArriveByName) {
    SDKTool& sdk = Tool();
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_TRUE(sdk.notification());

    host.Send("RewardedVideoAvailabilityChangedEvent", "false");
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    EXPECT_FALSE(sdk.isPlayedVideo());
    host.Send("RewardedVideoAvailabilityChangedEvent", "true");
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_TRUE(sdk.isPlayedVideo());
    // The text is compared with exact case, so "True" counts as false.
    host.Send("RewardedVideoAvailabilityChangedEvent", "True");
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());

    // The flag is the reverse of the message: "true" from the host turns notification() to false.
    host.Send("IsOpenNotification", "false");
    EXPECT_TRUE(sdk.notification());
    host.Send("IsOpenNotification", "true");
    EXPECT_FALSE(sdk.notification());

    host.Send("InterstitialAdClosedEvent");
    EXPECT_EQ(sdk.isShowInterstitialTimes(), 1);

    host.Send("ShareCallback", "true");  // not one of ours: logged, nothing changes
    EXPECT_TRUE(log.Contains("\"ShareCallback\" is not handled"));

    // `sdk` refers to the object destroyed here and must not be used below this line.
    tool.reset();
    host.Send("InterstitialAdClosedEvent");  // a facade that is gone is no longer called
}

// ---- Other host messages ----

TEST_F(SDKToolTest, MessagesToTheHostCarryTheirNamesAndArguments) {
    SDKTool& sdk = Tool();
    sdk.TrackingSetEvent("event_3");
    sdk.showBanner();
    sdk.hideBanner();
    sdk.displayBanner();
    sdk.isOpenNotification();
    sdk.openNotification();
    sdk.registerPush();
    // Of the twelve stages only 1, 5 and 10 are reported. The seven messages above fill positions
    // 0 to 6, so these land at 7, 8 and 9.
    for (int stage = 1; stage <= 12; ++stage) sdk.OnStageReached(stage);
    EXPECT_EQ(host.CallNames(),
              (std::vector<std::string>{"TrackingSetEvent", "showBanner", "hideBanner", "displayBanner",
                                        "isOpenNotification", "openNotification", "registerPush",
                                        "levelEvent", "levelEvent", "levelEvent"}));
    EXPECT_EQ(host.calls()[0].text, "event_3");
    EXPECT_EQ(host.calls()[7].number, 1);
    EXPECT_EQ(host.calls()[8].number, 5);
    EXPECT_EQ(host.calls()[9].number, 10);
}

TEST_F(SDKToolTest, SavingAPictureReportsWhetherTheHostKeptIt) {
    SDKTool& sdk = Tool();
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_TRUE(sdk.SaveImage(bytes));
    EXPECT_EQ(host.LastCall("SaveImage")->bytes, bytes);
    host.SetCallsSucceed(false);
    EXPECT_FALSE(sdk.SaveImage(bytes));
    // An empty picture is refused before it reaches the host, so the count stays at 2: one call
    // that succeeded and one that failed.
    EXPECT_FALSE(sdk.SaveImage({}));
    EXPECT_EQ(host.CountOf("SaveImage"), 2);
}

}  // namespace
}  // namespace fr
