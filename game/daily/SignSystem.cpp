#include "game/daily/SignSystem.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/daily/RefreshSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/data/StoredForms.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

namespace {
// Rows of the sign-in table: days 1-6, then day 7 from the third week, of the first week, of the second.
constexpr int kLateDaySevenRow = 7;
constexpr int kFirstWeekDaySevenRow = 8;
constexpr int kSecondWeekDaySevenRow = 9;
}  // namespace

SignSystem::SignSystem(Services services) : s_(services) {}

DateTime SignSystem::LastSignDay(DateTime now) const {
    const DateTime last(s_.data.LastSignTimeTicks);
    const DateTime today = RefreshSystem::GameDayStart(now);
    if (last <= now) return RefreshSystem::GameDayStart(last);
    // The clock is behind the last sign-in: hold it to the game day the clock showed when this was
    // first seen (or the earlier day it shows now), so the lock ends with that day.
    const std::optional<std::string> held = s_.prefs.TryGetString(kBehindKey);
    std::optional<int64_t> heldTicks = held ? ParseInt64Text(*held) : std::nullopt;
    if (!heldTicks || *heldTicks > today.Ticks()) {
        s_.log.Warning("sign-in: the last sign-in (" + last.ToIsoString() + ") lies ahead of the clock (" +
                       now.ToIsoString() + "); it counts as made on the game day of " + today.ToIsoString());
        heldTicks = today.Ticks();
        s_.prefs.SetString(kBehindKey, Int64Text(*heldTicks));
    }
    return DateTime(*heldTicks);
}

bool SignSystem::IsCanSign() const {
    if (debug_ && debug_->SignNoLimit) return true;
    if (s_.data.LastSignTimeTicks <= 0) return true;
    const DateTime now = s_.clock.Now();
    return LastSignDay(now) < RefreshSystem::GameDayStart(now);
}

void SignSystem::OnPageOpened() {
    if (debug_ && debug_->SignFromZero) s_.data.CurrentSignedDays = 0;
}

SignSystem::Week SignSystem::DisplayedWeek() const {
    const int signedDays = std::max(0, s_.data.CurrentSignedDays);
    if (signedDays % kDaysPerWeek != 0 || IsCanSign())
        return {signedDays / kDaysPerWeek, signedDays % kDaysPerWeek};
    // A week just completed stays on show until the next sign-in is allowed.
    return {signedDays / kDaysPerWeek - 1, kDaysPerWeek};
}

SignObjectState SignSystem::GetSignObjectState(int day) const {
    const Week week = DisplayedWeek();
    if (week.weekendsSignedDays >= day) return SignObjectState::signed_;
    if (day == week.weekendsSignedDays + 1 && IsCanSign()) return SignObjectState::canSign;
    return SignObjectState::unsign;
}

int SignSystem::RowId(int day, int weekends) {
    if (day < kDaysPerWeek) return day;
    return weekends == 0 ? kFirstWeekDaySevenRow : weekends == 1 ? kSecondWeekDaySevenRow : kLateDaySevenRow;
}

const SignDataEntity* SignSystem::FindRow(int id) const {
    for (const SignDataEntity& row : s_.data.SignDataBase())
        if (row.id == id) return &row;
    return nullptr;
}

const SignDataEntity* SignSystem::RowOfDay(int day) const {
    return FindRow(RowId(day, DisplayedWeek().weekends));
}

bool SignSystem::CanDouble() const {
    if (!IsCanSign()) return false;
    const Week week = DisplayedWeek();
    const int signDay = week.weekendsSignedDays + 1;
    if (signDay != kDaysPerWeek || week.weekends >= kItemWeeks) return true;
    const SignDataEntity* row = GetSevenSignData();
    return !row || !row->isItem;
}

SignSystem::Reward SignSystem::SignReward(int scale) {
    Reward reward;
    if (IsCanSign()) {
        const Week week = DisplayedWeek();
        s_.data.CurrentSignedDays = std::max(0, s_.data.CurrentSignedDays) + 1;
        s_.data.LastSignTimeTicks = s_.clock.NowTicks();
        s_.prefs.DeleteKey(kBehindKey);
        // While a sign-in is allowed the shown week is the one this sign-in falls in.
        reward = Pay(week.weekendsSignedDays + 1, week.weekends, scale);
    }
    if (scale == 1) s_.events.UISignReward.Raise();
    return reward;
}

SignSystem::Reward SignSystem::Pay(int signDay, int weekends, int scale) {
    Reward reward;
    reward.signedIn = true;
    reward.day = signDay;
    // The week is the one before this sign-in moved the count.
    const int id = RowId(signDay, weekends);
    const SignDataEntity* row = FindRow(id);
    if (!row) {
        s_.log.Error("sign-in: the sign-in table has no row " + std::to_string(id) + "; day " +
                     std::to_string(signDay) + " pays nothing");
        return reward;
    }
    if (signDay == kDaysPerWeek && weekends < kItemWeeks && row->isItem) {
        if (s_.data.IsOwned(row->itemID)) {
            // Owned already (bought, or unlocked by the sign-in count): the late weeks' day-7 diamonds.
            reward.substitute = true;
            reward.diamonds = PayDiamonds(FindRow(kLateDaySevenRow), 1);
            return reward;
        }
        if (!s_.data.GetItemById(row->itemID)) {
            s_.log.Error("sign-in: day 7 names item " + std::to_string(row->itemID) +
                         ", which the item table lacks; nothing is given");
            return reward;
        }
        s_.data.AddOwned(row->itemID);
        s_.data.Equip(row->itemID);
        reward.itemId = row->itemID;
        return reward;
    }
    reward.diamonds = PayDiamonds(row, scale);
    return reward;
}

int SignSystem::PayDiamonds(const SignDataEntity* row, int scale) {
    if (!row || !row->isDiamond || row->diamondAmount <= 0) return 0;
    return s_.data.AddDiamonds(row->diamondAmount * std::max(1, scale), CurrencyInReason::SignInDiamonds);
}

}  // namespace fr
