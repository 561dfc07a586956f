/*
 * Exercises the event hub through small listeners that record when and with what they were called.
 * The cases fix the rules callers depend on: listeners run in the order they were added, and a
 * raise works on the set of listeners that existed when it began, so adding or removing one during
 * a raise only counts from the next. Removal goes by the id that Add returned or by owner address.
 * Each test builds its own hub, so no listener carries over.
 */
#include "game/data/EventManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr {
namespace {

TEST(EventManagerTest, ListenersRunInRegistrationOrderWithThePayload) {
    EventManager hub;
    std::vector<std::string> calls;
    // The letter tells which listener ran and the number which payload it got, so one list checks
    // both.
    hub.BuyItem.Add([&](const int& id) { calls.push_back("a" + std::to_string(id)); });
    hub.BuyItem.Add([&](const int& id) { calls.push_back("b" + std::to_string(id)); });
    hub.BuyItem.Raise(203);
    EXPECT_EQ(calls, (std::vector<std::string>{"a203", "b203"}));
}

TEST(EventManagerTest, RaisingWithoutListenersDoesNothing) {
    EventManager hub;
    hub.DailyRefresh.Raise();
    hub.UIGetQuestBox.Raise(QuestRewardBoxEntity{});
    hub.UIOpenActivityList.Raise({});
    EXPECT_EQ(hub.ListenerCount(), 0u);
}

TEST(EventManagerTest, SameCallableAddedTwiceRunsTwiceAndRemovingOneIdKeepsTheOther) {
    EventManager hub;
    int runs = 0;
    // Each Add makes a separate registration even for the same callable: two runs in the first
    // raise, then one more after a removal, which makes three.
    auto listener = [&] { ++runs; };
    ListenerId first = hub.StaminaChanged.Add(listener);
    hub.StaminaChanged.Add(listener);
    hub.StaminaChanged.Raise();
    EXPECT_EQ(runs, 2);

    EXPECT_TRUE(hub.StaminaChanged.Remove(first));
    EXPECT_FALSE(hub.StaminaChanged.Remove(first));  // already gone
    hub.StaminaChanged.Raise();
    EXPECT_EQ(runs, 3);
}

TEST(EventManagerTest, AnIdOfAnotherEventRemovesNothing) {
    EventManager hub;
    int runs = 0;
    // Both listeners are the first on their own event, so ids that were merely counted per event
    // would be equal and the wrong one could be removed.
    hub.LookAD.Add([&] { ++runs; });
    ListenerId other = hub.DailyRefresh.Add([] {});
    EXPECT_FALSE(hub.LookAD.Remove(other));
    // A default-made id belongs to no listener and must not match one by accident.
    EXPECT_FALSE(hub.LookAD.Remove(ListenerId{}));
    hub.LookAD.Raise();
    EXPECT_EQ(runs, 1);
}

TEST(EventManagerTest, ListenerAddedDuringRaiseRunsFromTheNextRaise) {
    EventManager hub;
    int late = 0;
    bool added = false;
    hub.UIRefreshQuestPage.Add([&] {
        // The flag limits the addition to the first raise; without it every raise would add one
        // more late listener.
        if (!added) {
            added = true;
            hub.UIRefreshQuestPage.Add([&] { ++late; });
        }
    });
    hub.UIRefreshQuestPage.Raise();
    EXPECT_EQ(late, 0);
    hub.UIRefreshQuestPage.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventManagerTest, ListenerRemovedDuringRaiseStillRunsThisRaiseButNotTheNext) {
    EventManager hub;
    int second = 0;
    ListenerId secondId;
    // The id is captured by reference because it is only filled in on the next line. In the second
    // raise the listener is already gone, and the repeated removal finds nothing.
    hub.ActivityStateChanged.Add([&] { hub.ActivityStateChanged.Remove(secondId); });
    secondId = hub.ActivityStateChanged.Add([&] { ++second; });
    hub.ActivityStateChanged.Raise();
    EXPECT_EQ(second, 1);
    hub.ActivityStateChanged.Raise();
    EXPECT_EQ(second, 1);
}

// The quest page takes its listener back while being called; the others of that raise still run
// and the callable (with its captured state) stays valid until it returns.
TEST(EventManagerTest, QuestPageRemovingItselfDuringQuestBoxDoesNotStopTheOthers) {
    EventManager hub;
    std::vector<int> got;
    hub.UIGetQuestBox.Add([&](const QuestRewardBoxEntity& box) { got.push_back(100 + box.id); });
    ListenerId pageId;
    auto capturedState = std::make_shared<std::string>("page state");
    // pageId is also captured by reference, since Add returns it only after the lambda has been
    // built.
    pageId = hub.UIGetQuestBox.Add([&, capturedState](const QuestRewardBoxEntity& box) {
        hub.UIGetQuestBox.Remove(pageId);
        got.push_back(200 + box.id);
        EXPECT_EQ(*capturedState, "page state");  // still alive after its own removal
    });
    hub.UIGetQuestBox.Add([&](const QuestRewardBoxEntity& box) { got.push_back(300 + box.id); });

    QuestRewardBoxEntity box;
    box.id = 4;
    hub.UIGetQuestBox.Raise(box);
    // Each entry is the listener's own hundred plus the box id 4, so the list shows who ran and in
    // what order.
    EXPECT_EQ(got, (std::vector<int>{104, 204, 304}));

    got.clear();
    hub.UIGetQuestBox.Raise(box);
    EXPECT_EQ(got, (std::vector<int>{104, 304}));
}

TEST(EventManagerTest, RemoveAllDropsEveryListenerOfThatOwnerOnEveryEvent) {
    EventManager hub;
    int page = 0, menu = 0;
    int pageToken = 0;  // any address identifies an owner
    hub.UIClicked.Add([&](const UIClickType&) { ++page; }, &pageToken);
    hub.UISignClosePage.Add([&] { ++page; }, &pageToken);
    hub.UIClicked.Add([&](const UIClickType&) { ++menu; });

    hub.RemoveAll(&pageToken);
    hub.UIClicked.Raise(UIClickType::closeQuest);
    hub.UISignClosePage.Raise();
    EXPECT_EQ(page, 0);
    EXPECT_EQ(menu, 1);
    // Two of the three listeners carried the page's token; the menu listener on the same event has
    // no owner and remains.
    EXPECT_EQ(hub.ListenerCount(), 1u);

    hub.RemoveAll(nullptr);  // listeners without an owner are never swept up
    EXPECT_EQ(hub.ListenerCount(), 1u);
}

TEST(EventManagerTest, NestedRaiseOfTheSameEventSeesItsOwnSnapshot) {
    EventManager hub;
    std::vector<UIClickType> seen;
    hub.UIClicked.Add([&](const UIClickType& type) {
        seen.push_back(type);
        // Raises only for the outer type, so the nesting ends after one level. The type is
        // recorded before the inner raise, which puts the outer one first.
        if (type == UIClickType::closeOption) hub.UIClicked.Raise(UIClickType::closeNotifyPage);
    });
    hub.UIClicked.Raise(UIClickType::closeOption);
    EXPECT_EQ(seen, (std::vector<UIClickType>{UIClickType::closeOption, UIClickType::closeNotifyPage}));
}

TEST(EventManagerTest, InvokeUISignOpenPageRaisesTheSignInEvent) {
    EventManager hub;
    int opened = 0;
    hub.UISignOpenPage.Add([&] { ++opened; });
    hub.InvokeUISignOpenPage();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace fr
