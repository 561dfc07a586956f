/*
 * Maps each currency reason to its report text and its currency through one table function per
 * direction. The public functions pick one half of that entry, so text and currency are kept
 * together and cannot drift apart. For example, QuestDiamonds yields the quest text from
 * CurrencyReasonText and diamond from CurrencyOf.
 */
#include "game/services/CurrencyReason.hpp"

namespace fr {

namespace {

// The text views a string literal, which lives as long as the program, so callers may keep the
// returned view.
struct ReasonInfo {
    std::string_view text;
    CurrencyType type;
};

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added reason without an entry.
ReasonInfo Info(CurrencyInReason reason) {
    switch (reason) {
        case CurrencyInReason::SettlementCoins:
            return {"结算金币收入", CurrencyType::coins};
        case CurrencyInReason::SettlementDiamonds:
            return {"结算钻石收入", CurrencyType::diamond};
        case CurrencyInReason::ShopAdCoins:
            return {"商城金币收入", CurrencyType::coins};
        case CurrencyInReason::ShopAdDiamonds:
            return {"商城钻石收入", CurrencyType::diamond};
        case CurrencyInReason::KeyChestCoins:
            return {"钥匙宝箱金币收入", CurrencyType::coins};
        case CurrencyInReason::KeyChestDiamonds:
            return {"钥匙宝箱钻石收入", CurrencyType::diamond};
        case CurrencyInReason::QuestDiamonds:
            return {"任务钻石收入", CurrencyType::diamond};
        case CurrencyInReason::SignInDiamonds:
            return {"签到钻石收入", CurrencyType::diamond};
        case CurrencyInReason::SkinDiscountDiamonds:
            return {"打折皮肤钻石收入", CurrencyType::diamond};
        case CurrencyInReason::TrackChestCoins:
            return {"赛道宝箱金币收入", CurrencyType::coins};
        case CurrencyInReason::TrackChestDiamonds:
            return {"赛道宝箱钻石收入", CurrencyType::diamond};
    }
    // Reached only by a number cast to the enum that matches no reason: it gives empty text and
    // coins.
    return {"", CurrencyType::coins};
}

ReasonInfo Info(CurrencyOutReason reason) {
    switch (reason) {
        case CurrencyOutReason::ShopCoins:
            return {"金币商城购买", CurrencyType::coins};
        case CurrencyOutReason::ShopDiamonds:
            return {"钻石商城购买", CurrencyType::diamond};
        case CurrencyOutReason::StaminaDiamonds:
            return {"钻石体力购买", CurrencyType::diamond};
    }
    return {"", CurrencyType::coins};
}

}  // namespace

std::string_view CurrencyTypeText(CurrencyType type) {
    return type == CurrencyType::coins ? "coins" : "diamond";
}

std::string_view CurrencyReasonText(CurrencyInReason reason) {
    return Info(reason).text;
}

std::string_view CurrencyReasonText(CurrencyOutReason reason) {
    return Info(reason).text;
}

CurrencyType CurrencyOf(CurrencyInReason reason) {
    return Info(reason).type;
}

CurrencyType CurrencyOf(CurrencyOutReason reason) {
    return Info(reason).type;
}

}  // namespace fr
