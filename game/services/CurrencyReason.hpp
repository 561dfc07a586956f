#pragma once
// Why coins or diamonds changed hands, as reported with every currency event. The reason texts are
// the analytics service's fixed vocabulary and are sent exactly as written; each reason also fixes
// which currency it concerns, so a caller cannot report coin income under a diamond reason.
#include <string_view>

namespace fr {

enum class CurrencyType { coins, diamond };

// Money earned ("currency_in").
enum class CurrencyInReason {
    SettlementCoins,       // race settlement coins (results, reward level, doubled results)
    SettlementDiamonds,    // race settlement diamonds; also the time-limited activity's diamonds
    ShopAdCoins,           // shop coins paid by an ad
    ShopAdDiamonds,        // shop diamonds paid by an ad
    KeyChestCoins,         // key chest coins
    KeyChestDiamonds,      // key chest diamonds
    QuestDiamonds,         // quest diamonds
    SignInDiamonds,        // sign-in diamonds
    SkinDiscountDiamonds,  // skin discount page diamonds
    TrackChestCoins,       // lucky box (track treasure chest) coins
    TrackChestDiamonds,    // lucky box (track treasure chest) diamonds
};

// Money spent ("currency_out").
enum class CurrencyOutReason {
    ShopCoins,        // coins spent in the shop
    ShopDiamonds,     // diamonds spent in the shop
    StaminaDiamonds,  // diamonds spent on stamina
};

// "coins" or "diamond".
std::string_view CurrencyTypeText(CurrencyType type);

std::string_view CurrencyReasonText(CurrencyInReason reason);
std::string_view CurrencyReasonText(CurrencyOutReason reason);
CurrencyType CurrencyOf(CurrencyInReason reason);
CurrencyType CurrencyOf(CurrencyOutReason reason);

}  // namespace fr
