#include "game/frontend/TopBarPage.hpp"

#include <string>

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

TopBarPage::TopBarPage(PageServices services, GameData& data) : Page(services, "TopBar"), data_(data) {}

void TopBarPage::OnBuild() {
    coins_ = Need("Bar/CoinText");
    diamonds_ = Need("Bar/DiamondText");
    coinIcon_ = Need("Bar/coin");
    diamondIcon_ = Need("Bar/diamond");
    Listen(s_.events.WalletChanged, [this] {
        if (shown()) Refresh();
    });
}

void TopBarPage::OnOpen() {
    Refresh();
}

void TopBarPage::Refresh() {
    SetText(coins_, std::to_string(data_.coins));
    SetText(diamonds_, std::to_string(data_.Diamond));
}

}  // namespace fr
