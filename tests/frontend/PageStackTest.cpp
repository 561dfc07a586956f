// Pages on the stack: only the top modal page takes the finger, a page may close itself from its
// own button, CloseThrough closes what was opened after a page, notices open one after another,
// and a page's subscriptions end with it.
#include <gtest/gtest.h>

#include "game/data/EventManager.hpp"
#include "game/frontend/NoticeQueue.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/race/GameUI.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

// A pop-up with one button in the middle of the screen.
class ButtonPage : public Page {
  public:
    ButtonPage(PageServices s, std::string name) : Page(s, std::move(name)) {}
    int clicks = 0;
    bool closeOnClick = false;
    int walletChanges = 0;
    int focused = 0;
    void Focus(int id) override { focused = id; }

  protected:
    void OnBuild() override {
        OnClick("Btn", [this] {
            ++clicks;
            if (closeOnClick) Close();
        });
        Listen(s_.events.WalletChanged, [this] { ++walletChanges; });
    }
};

// Autoplay's answer: presses the button named `pressing`.
class AnsweringPage : public ButtonPage {
  public:
    using ButtonPage::ButtonPage;
    std::string pressing = "Btn";
    bool AutoAnswer(const AutoAnswerPolicy&) override { return Press(root().Find(pressing)); }
};

class PageStackTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        for (const char* name : {"PageA", "PageB", "PageC", "PageD"}) {
            game().uiPages()->RegisterPage(name, nlohmann::json::parse(R"({"rect": {"anchor": "stretch"},
                "children": [{"name": "Btn", "rect": {"size": [400, 200]}, "image": {}, "button": {}}]})"));
            std::unique_ptr<ButtonPage> page = name == std::string("PageD")
                                                   ? std::make_unique<AnsweringPage>(Services(), name)
                                                   : std::make_unique<ButtonPage>(Services(), name);
            pages[name] = &game().pageStack().Register(std::move(page));
        }
        game().canvas().SetScreenSize({540, 960});
    }
    PageServices Services() {
        return {game().log(),       game().canvas(), *game().uiPages(),
                game().scheduler(), game().tweens(), game().events()};
    }
    PageStack& stack() { return game().pageStack(); }
    std::map<std::string, ButtonPage*> pages;
};

TEST_F(PageStackTest, OnlyTheTopModalPageTakesATap) {
    ASSERT_NE(OpenPage("PageA"), nullptr);
    ASSERT_NE(OpenPage("PageB"), nullptr);
    EXPECT_EQ(stack().top(), pages["PageB"]);
    EXPECT_FALSE(Tap("PageA", "Btn"));  // B lies over it; the press lands on B's button
    EXPECT_EQ(pages["PageA"]->clicks, 0);
    EXPECT_EQ(pages["PageB"]->clicks, 1);
    EXPECT_FALSE(game().canvas().Tap("PageA/Btn"));  // the scripted tap is refused under a modal too
    EXPECT_FALSE(stack().TakesPointer(*pages["PageA"]));

    // A page that is not modal lets the finger through to the pages around it.
    stack().Close("PageB");
    stack().Open("PageC", PageOptions{PageLayer::Popup, false, false, false});
    game().canvas().Layout();
    EXPECT_TRUE(stack().TakesPointer(*pages["PageA"]));
}

TEST_F(PageStackTest, APageClosesItselfFromItsOwnButtonAndTheOneBelowTakesOver) {
    OpenPage("PageA");
    OpenPage("PageB");
    pages["PageB"]->closeOnClick = true;
    EXPECT_TRUE(Tap("PageB", "Btn"));
    EXPECT_FALSE(Shown("PageB"));
    EXPECT_EQ(stack().top(), pages["PageA"]);
    EXPECT_TRUE(Tap("PageA", "Btn"));
    EXPECT_EQ(pages["PageA"]->clicks, 1);
}

TEST_F(PageStackTest, TheBackdropLiesUnderTheTopModalPageAndGoesWithIt) {
    Widget* backdrop = stack().backdrop();
    stack().Open("PageA", PageOptions{PageLayer::Popup, true, true, false});
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_EQ(backdrop->siblingIndex() + 1, pages["PageA"]->root().siblingIndex());
    EXPECT_GT(backdrop->image()->color.a, 0.0f);  // dimmed
    // A press beside the page's button is the page's, not the game's below.
    game().canvas().Layout();
    EXPECT_EQ(game().canvas().HitTest({5, 5}), &pages["PageA"]->root());
    stack().Close("PageA");
    EXPECT_FALSE(backdrop->activeSelf());
}

TEST_F(PageStackTest, CloseThroughClosesThePageAndEverythingOpenedAfterIt) {
    OpenPage("PageA");
    OpenPage("PageB");
    OpenPage("PageC");
    stack().CloseThrough("PageB");
    EXPECT_TRUE(Shown("PageA"));
    EXPECT_FALSE(Shown("PageB"));
    EXPECT_FALSE(Shown("PageC"));
    EXPECT_EQ(stack().top(), pages["PageA"]);
}

TEST_F(PageStackTest, NoticesOpenOneAfterAnotherInOrder) {
    NoticeQueue& notices = game().notices();
    notices.Push("PageA");
    notices.Push("NoSuchPage");  // skipped, the queue goes on
    notices.Push("PageB");
    EXPECT_TRUE(Shown("PageA"));
    EXPECT_FALSE(Shown("PageB"));
    Step();
    EXPECT_FALSE(Shown("PageB"));
    stack().Close("PageA");
    Step();
    EXPECT_TRUE(Shown("PageB"));
    stack().Close("PageB");
    Step();
    EXPECT_TRUE(notices.idle());
}

TEST_F(PageStackTest, APageHearsProfileChangesUntilItIsDestroyed) {
    OpenPage("PageA");
    game().data().AddCoins(10, CurrencyInReason::SettlementCoins);
    EXPECT_EQ(pages["PageA"]->walletChanges, 1);
    const size_t before = game().events().ListenerCount();
    {
        ButtonPage temporary(Services(), "PageC2");
        game().uiPages()->RegisterPage("PageC2", nlohmann::json::parse(R"({"name": "x"})"));
        temporary.Build();
        EXPECT_EQ(game().events().ListenerCount(), before + 1);
        EXPECT_EQ(temporary.missingPaths(), std::vector<std::string>{"Btn"});  // logged once, listed
    }
    EXPECT_EQ(game().events().ListenerCount(), before);
}

TEST_F(PageStackTest, HubRequestsOpenAndCloseTheFeaturesPages) {
    EventManager& hub = game().events();
    hub.UIOpenShopPage.Raise(0);
    EXPECT_TRUE(Shown("ShopUI"));
    hub.UIOpenQuestPageBtn.Raise();
    EXPECT_TRUE(Shown("QuestUI"));
    hub.UIClicked.Raise(UIClickType::quest);  // not a closing value
    EXPECT_TRUE(Shown("QuestUI"));
    hub.UIClicked.Raise(UIClickType::closeQuest);
    EXPECT_FALSE(Shown("QuestUI"));
    EXPECT_TRUE(Shown("ShopUI"));
}

TEST_F(PageStackTest, EveryPageButtonPlaysTheClickSound) {
    int clicks = 0;
    stack().clickSound = [&clicks] { ++clicks; };
    OpenPage("PageA");
    EXPECT_TRUE(Tap("PageA", "Btn"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pages["PageA"]->clicks, 1);
}

TEST_F(PageStackTest, AutoplayPressesAButtonAgainAfterItWasRenamedOrMoved) {
    auto& page = static_cast<AnsweringPage&>(*pages["PageD"]);
    OpenPage("PageD");
    game().canvas().Layout();
    const AutoAnswerPolicy policy{RevivePolicy::Accept};
    ASSERT_TRUE(stack().AutoAnswer(policy));
    Widget* button = page.root().Find("Btn");
    // Renamed: the path pressed last time no longer leads to it.
    button->name = "Renamed";
    page.pressing = "Renamed";
    EXPECT_TRUE(stack().AutoAnswer(policy));
    // Moved below a new holder, and another button took its old name.
    Widget* holder = page.root().AddChild(std::make_unique<Widget>("Holder"));
    holder->rect.Stretch();
    holder->AddChild(page.root().DetachChild(button));
    Widget* other = page.root().AddChild(std::make_unique<Widget>("Renamed"));
    other->AddButton();
    page.pressing = "Holder/Renamed";
    game().canvas().Layout();
    EXPECT_TRUE(stack().AutoAnswer(policy));
    EXPECT_EQ(page.clicks, 3);
}

}  // namespace
}  // namespace fr::test
