// Every shipped page prefab has what its page class asks for: a renamed or removed object fails
// here, not in a player's hands.
#include <gtest/gtest.h>

#include "game/frontend/PageStack.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"

namespace fr::test {
namespace {

class PagePathsTest : public GameFixture {};

TEST_F(PagePathsTest, EveryRegisteredPageFindsEveryObjectItNeeds) {
    StartGame();
    game().BuildMainScene();
    const std::vector<Page*> all = game().pageStack().pages();
    ASSERT_FALSE(all.empty());
    // Building alone resolves the objects a page asks for, so no page has to be opened;
    // missingPaths() means something only after Build().
    for (Page* page : all) {
        SCOPED_TRACE(page->name());
        page->Build();
        EXPECT_EQ(page->missingPaths(), std::vector<std::string>{});
    }
}

TEST_F(PagePathsTest, TheButtonsPlayersPressAreButtons) {
    StartGame();
    game().BuildMainScene();
    // The second name is a path below the page's root, so "btndock/doubleBtn" leads through a
    // child.
    const char* buttons[][2] = {
        {"MainUI", "StartBtn"},   {"ReviveUI", "FreeReviveBtn"},    {"ReviveUI", "ReviveBtn"},
        {"ReviveUI", "NOTHANKSBtn"},     {"ReviveUI", "ReturnBtn"},        {"ResultUI", "ReturnMainBtn"},
        {"ResultUI", "DoubleCoinsBtn"},  {"ResultUI", "photoBtn"},         {"TutEnd", "ReturnMainBtn"},
        {"TutEnd", "btndock/doubleBtn"}, {"TutEnd", "btndock/collectBtn"},
    };
    for (const auto& [page, path] : buttons) {
        SCOPED_TRACE(std::string(page) + "/" + path);
        Page* p = game().pageStack().Find(page);
        ASSERT_NE(p, nullptr);
        // This runs once per row, so ReviveUI is built four times over: Build() has to tolerate a
        // page that is already built.
        p->Build();
        const Widget* w = Find(page, path);
        ASSERT_NE(w, nullptr);
        // A widget can be found and still carry no button, which is why both are checked.
        EXPECT_NE(w->button(), nullptr);
    }
}

}  // namespace
}  // namespace fr::test
