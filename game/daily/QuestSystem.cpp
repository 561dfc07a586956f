/*
 * Holds the day's quests: draws them, counts progress from game events, pays rewards and saves the
 * changes. A quest goes from `process` to `canGetReward` when its target is met and to
 * `waitingRefresh` once paid; a video can pay it before the target is met. When all are paid the
 * box opens for a video, and a daily refresh or a refresh by video draws a new set. Video answers
 * arrive later, so each compares `draws_` and the current state before it changes anything. Slots
 * are saved one by one, while the refresh count and the box flags are saved together.
 */
#include "game/daily/QuestSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/data/StoredForms.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {
// These keys and the slot index appended to the first one are the save format. Changing one makes
// the stored value unreachable, and the defaults apply instead.
constexpr const char* kSlotKey = "QuestData";
constexpr const char* kRefreshTimesKey = "CurRefreshTimes";
constexpr const char* kBoxKey = "CanGetBoxReward";
constexpr const char* kFirstOpenKey = "IsFirstTimeOpen";

std::string SlotKey(int index) {
    return kSlotKey + std::to_string(index);
}
}  // namespace

std::string_view QuestStateName(QuestState state) {
    switch (state) {
        case QuestState::process:
            return "process";
        case QuestState::canGetReward:
            return "canGetReward";
        case QuestState::waitingRefresh:
            return "waitingRefresh";
    }
    // Reached only for a value outside the enum, such as one made by a cast.
    return "process";
}

std::optional<QuestState> QuestStateFromName(std::string_view name) {
    // Searching through QuestStateName() keeps one spelling for saving and loading, but a new
    // state has to be added to this list as well or its saved slots will not load.
    for (QuestState s : {QuestState::process, QuestState::canGetReward, QuestState::waitingRefresh})
        if (QuestStateName(s) == name) return s;
    return std::nullopt;
}

// A quest with id 3, progress 2 of 5, reward 10 and still running becomes "3,2,5,10,process,". The
// table pointer is not saved; ReadQuestData() finds it again by id.
std::string QuestObject::ToText() const {
    return std::to_string(ID) + "," + std::to_string(CurCompeletAmount) + "," + std::to_string(NeedAmount) +
           "," + std::to_string(RewardAmount) + "," + std::string(QuestStateName(CurQuestState)) + ",";
}

std::optional<QuestObject> QuestObject::FromText(std::string_view text) {
    std::vector<std::string_view> pieces;
    // The closing comma leaves the text empty after the fifth piece, so the loop ends without
    // adding an empty sixth one. Text without that comma is read the same way through the `break`.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        pieces.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Fewer than five pieces is not a quest; extra pieces are ignored.
    if (pieces.size() < 5) return std::nullopt;
    const std::optional<int> id = ParseIntText(pieces[0]);
    const std::optional<int> done = ParseIntText(pieces[1]);
    const std::optional<int> need = ParseIntText(pieces[2]);
    const std::optional<int> reward = ParseIntText(pieces[3]);
    const std::optional<QuestState> state = QuestStateFromName(pieces[4]);
    if (!id || !done || !need || !reward || !state || *need <= 0 || *reward < 0) return std::nullopt;
    QuestObject q;
    q.ID = *id;
    q.NeedAmount = *need;
    // Progress outside the range is pulled back into it: 7 of 5 is read as 5, and -1 as 0.
    q.CurCompeletAmount = std::clamp(*done, 0, *need);
    q.RewardAmount = *reward;
    q.CurQuestState = *state;
    return q;
}

// Loads the saved slots, fills the empty ones and begins listening for events. With 5 quest types
// in the table, a setting of 5 slots is cut to 4, so one type is left for a redraw; an empty table
// gives no slots.
QuestSystem::QuestSystem(Services services)
    : s_(services), random_(static_cast<uint64_t>(services.clock.NowTicks())) {
    const int types = static_cast<int>(s_.data.QuestDataBase().size());
    int slots = std::max(0, s_.config.questCount);
    // A redraw must find a type no slot holds, so the table needs one type more than the slots.
    if (slots >= types) {
        s_.log.Error("quests: " + std::to_string(slots) + " quest slots need more than the " +
                     std::to_string(types) + " quest types of the table; holding " +
                     std::to_string(std::max(0, types - 1)));
        slots = std::max(0, types - 1);
    }
    quests_.resize(static_cast<size_t>(slots));
    // All saved quests are read before any new one is drawn. Drawing in the same pass could pick a
    // type that a later slot still holds, and that later slot would then be dropped as a repeat.
    for (int i = 0; i < slots; ++i)
        if (std::optional<QuestObject> q = ReadQuestData(i)) quests_[static_cast<size_t>(i)] = *q;
    // An id of 0 marks a slot that got no quest from the save.
    for (int i = 0; i < slots; ++i)
        if (quests_[static_cast<size_t>(i)].ID == 0) RefreshRandomQuest(i);
    ReadOtherData();
    s_.events.CompleteGame.Add([this](const CompetitionRecord& r) { EventGameCompleted(r); }, this);
    s_.events.BuyItem.Add([this](int id) { EventBuyItem(id); }, this);
    s_.events.LookAD.Add([this] { EventLookAD(); }, this);
    s_.events.DailyRefresh.Add([this] { DailyRefresh(); }, this);
}

QuestSystem::~QuestSystem() {
    // The listeners capture `this`, so they are removed before the object goes.
    s_.events.RemoveAll(this);
}

const QuestDataEntity* QuestSystem::FindType(int id) const {
    for (const QuestDataEntity& q : s_.data.QuestDataBase())
        if (q.id == id) return &q;
    return nullptr;
}

// A slot never saved gives nothing and no warning. Text that does not parse, a type missing from
// the table and a repeated type each log a warning first; the constructor then draws a new quest.
std::optional<QuestObject> QuestSystem::ReadQuestData(int index) {
    const std::optional<std::string> text = s_.prefs.TryGetString(SlotKey(index));
    if (!text) return std::nullopt;
    std::optional<QuestObject> q = QuestObject::FromText(*text);
    if (!q) {
        s_.log.Warning("quests: " + SlotKey(index) + " holds \"" + *text +
                       "\", not a quest; a new one is drawn");
        return std::nullopt;
    }
    q->QuestDataEntity = FindType(q->ID);
    if (!q->QuestDataEntity) {
        s_.log.Warning("quests: " + SlotKey(index) + " holds quest type " + std::to_string(q->ID) +
                       ", which the quest table no longer has; it is dropped and a new one drawn");
        return std::nullopt;
    }
    // Slots are loaded in rising order and this one is not filled yet, so of two slots with the
    // same type the lower keeps it.
    if (IsRepeatID(q->ID)) {
        s_.log.Warning("quests: " + SlotKey(index) + " repeats quest type " + std::to_string(q->ID) +
                       "; a new one is drawn");
        return std::nullopt;
    }
    return q;
}

void QuestSystem::WriteQuestData(int index) {
    if (!SlotOk(index)) return;
    s_.prefs.SetString(SlotKey(index), quests_[static_cast<size_t>(index)].ToText());
}

void QuestSystem::ReadOtherData() {
    // With no saved count the player starts with the full daily number of refreshes. Flags that do
    // not parse fall back to no box waiting and a first opening still to come.
    CurRefreshTimes = std::max(0, s_.prefs.GetInt(kRefreshTimesKey, dailyRefreshes()));
    CanGetBoxReward = ParseBoolText(s_.prefs.GetString(kBoxKey)).value_or(false);
    IsFirstTimeOpen = ParseBoolText(s_.prefs.GetString(kFirstOpenKey)).value_or(true);
}

void QuestSystem::WriteOtherData() {
    s_.prefs.SetInt(kRefreshTimesKey, CurRefreshTimes);
    s_.prefs.SetString(kBoxKey, BoolText(CanGetBoxReward));
    s_.prefs.SetString(kFirstOpenKey, BoolText(IsFirstTimeOpen));
}

int QuestSystem::dailyRefreshes() const {
    return std::max(0, s_.config.dailyQuestRefreshes);
}

bool QuestSystem::IsRepeatID(int id) const {
    return std::any_of(quests_.begin(), quests_.end(), [id](const QuestObject& q) { return q.ID == id; });
}

void QuestSystem::RefreshRandomQuest(int index) {
    if (!SlotOk(index)) return;
    // Every type no slot holds now, the redrawn slot's own included, is equally likely.
    std::vector<const QuestDataEntity*> free;
    // The slot being redrawn still holds its old quest here, so a successful draw gives it a
    // different type. Types without a positive count are left out because FromText() would reject
    // them on the next load.
    for (const QuestDataEntity& q : s_.data.QuestDataBase())
        if (!IsRepeatID(q.id) && q.count > 0) free.push_back(&q);
    QuestObject& slot = quests_[static_cast<size_t>(index)];
    if (free.empty()) {
        s_.log.Error("quests: no quest type is left to draw for slot " + std::to_string(index));
        // With nothing to draw, the slot keeps the quest it had.
        return;
    }
    const QuestDataEntity* type = free[static_cast<size_t>(random_.Range(0, static_cast<int>(free.size())))];
    // Progress starts at zero. The target and reward are copied into the slot and saved with it,
    // while `type` points into the quest table, so that table must stay in place as long as the
    // slot uses it.
    slot = QuestObject{type->id, 0, type->count, type->rewardAmount, QuestState::process, type};
    WriteQuestData(index);
}

void QuestSystem::UpdateAccuQuestComplete(int index, int amount) {
    if (!SlotOk(index)) return;
    QuestObject& q = quests_[static_cast<size_t>(index)];
    // The sum is taken in 64 bits so a large amount cannot overflow before the cap. With 4 of 5
    // done, adding 3 gives 7 and is stored as 5; a negative amount adds nothing.
    const int64_t sum = static_cast<int64_t>(q.CurCompeletAmount) + std::max(0, amount);
    q.CurCompeletAmount = static_cast<int>(std::min<int64_t>(sum, q.NeedAmount));
    // Testing for `process` makes the change happen once, so later progress on a finished or
    // claimed quest raises no second event.
    if (q.CurCompeletAmount >= q.NeedAmount && q.CurQuestState == QuestState::process) {
        q.CurQuestState = QuestState::canGetReward;
        s_.events.CanGetQuestReward.Raise();
        s_.analytics.LogCompleteQuest();
    }
    WriteQuestData(index);
}

void QuestSystem::AddToCounter(std::string_view questName, int amount) {
    if (amount <= 0) return;
    // The loop does not stop at the first match, so each slot whose type has this name gets the
    // full amount.
    for (int i = 0; i < slotCount(); ++i) {
        const QuestObject& q = quests_[static_cast<size_t>(i)];
        if (q.QuestDataEntity && q.QuestDataEntity->questName == questName)
            UpdateAccuQuestComplete(i, amount);
    }
}

void QuestSystem::EventGameCompleted(const CompetitionRecord& record) {
    AddToCounter("AccuRotTimes", record.rotTimes);
    AddToCounter("AccuBuffTimes", record.buffTimes);
    AddToCounter("AccuKillTimes", record.killAmount);
    AddToCounter("AccuGoldCollectTimes", record.coinGold);
    // Race results count as one step or none; AddToCounter() ignores a zero, so a lost race
    // touches no slot and writes nothing.
    AddToCounter("AccuGetTopTimes", record.IsTop() ? 1 : 0);
    AddToCounter("AccuGetTopThreeTimes", record.IsTopThree() ? 1 : 0);
    AddToCounter("AccuCompleteGameTimes", record.isCompleted ? 1 : 0);
}

void QuestSystem::EventBuyItem(int itemID) {
    const ItemEntity* item = s_.data.GetItemById(itemID);
    if (!item) {
        s_.log.Warning("quests: a purchase of item " + std::to_string(itemID) +
                       ", which the item table lacks");
        return;
    }
    // An item of any type other than "bike" counts towards the "BuyRole" quests.
    AddToCounter(item->itemType == "bike" ? "BuyBike" : "BuyRole", 1);
}

void QuestSystem::EventLookAD() {
    AddToCounter("AccuLookAdTimes", 1);
}

// The callers must have checked that the index is valid and the quest not yet taken; nothing is
// tested again here. Returns what AddDiamonds() reports, which the callers pass on.
int QuestSystem::Pay(int index) {
    QuestObject& q = quests_[static_cast<size_t>(index)];
    // Marked taken before anything is paid: a second tap finds nothing to claim.
    q.CurQuestState = QuestState::waitingRefresh;
    // A quest paid by video may be unfinished, so its progress is filled to show a complete bar.
    q.CurCompeletAmount = q.NeedAmount;
    const int paid = s_.data.AddDiamonds(q.RewardAmount, CurrencyInReason::QuestDiamonds);
    ++claims_;
    // Counted here because the box check follows at once; CheckQuest() recounts the total from the
    // slot states afterwards.
    ++CurCompletedQuestAmount;
    if (IsAllQuestCompleted()) {
        CanGetBoxReward = true;
        s_.analytics.LogCanOpenQuestRewardBox();
    }
    // Both saves come before the events, so listeners find the stored data already matching the
    // claim.
    WriteQuestData(index);
    WriteOtherData();
    CheckQuest();
    s_.events.UIRefreshQuestPage.Raise();
    return paid;
}

// Only a finished, untaken quest pays here; anything else returns 0 and changes nothing.
int QuestSystem::GetReward(int index) {
    if (!SlotOk(index) || quests_[static_cast<size_t>(index)].CurQuestState != QuestState::canGetReward)
        return 0;
    s_.analytics.LogGetQuestReward();
    s_.analytics.LogClickEvent(analytics::button::questGetReward);
    return Pay(index);
}

void QuestSystem::GetRewardByLookAD(int index, std::function<void(int)> done) {
    // Unlike GetReward(), this accepts a quest still in progress. A bad index or a quest already
    // taken answers 0 straight away, without a video.
    if (!SlotOk(index) || quests_[static_cast<size_t>(index)].CurQuestState == QuestState::waitingRefresh) {
        if (done) done(0);
        return;
    }
    s_.videos.sdk().adClick(kPlacement);
    s_.analytics.LogGetQuestReward();
    s_.analytics.LogCompleteQuest();
    s_.analytics.LogADEvent(analytics::adType::getQuestReward);
    // Remembers which set and which quest the video was started for, since the slot may hold
    // something else when it ends.
    const int draw = draws_;
    const int id = quests_[static_cast<size_t>(index)].ID;
    s_.videos.Play(kPlacement, [this, index, draw, id, done](bool completed) {
        int paid = 0;
        if (completed) {
            // The slot may have been claimed or redrawn while the video played.
            const QuestObject& q = quests_[static_cast<size_t>(index)];
            // The draw number catches a new set, the id a changed quest and the state a claim made
            // meanwhile. A daily refresh during the video, for example, raises `draws_`, so the
            // new quest in the slot is not paid by the old video.
            if (draw == draws_ && q.ID == id && q.CurQuestState != QuestState::waitingRefresh) {
                paid = Pay(index);
            } else {
                s_.log.Info("quests: slot " + std::to_string(index) +
                            " changed while its video played; nothing more is paid");
            }
            // A completed video is reported as such even when the slot had changed and nothing was
            // paid.
            s_.analytics.LogADCompletedEvent(analytics::adType::getQuestReward);
            s_.videos.sdk().adComplete(kPlacement);
        }
        // Called with 0 after a failed video too, so the page can release its pending flag.
        if (done) done(paid);
    });
}

void QuestSystem::GetBoxRewardByLookAD(std::function<void(std::optional<BoxPrize>)> done) {
    if (!CanOpenBox()) {
        if (done) done(std::nullopt);
        return;
    }
    s_.videos.sdk().adClick(kPlacement);
    s_.analytics.LogADEvent(analytics::adType::getQuestBoxReward);
    const int draw = draws_;
    s_.videos.Play(kPlacement, [this, draw, done](bool completed) {
        std::optional<BoxPrize> prize;
        if (completed) {
            s_.analytics.LogADCompletedEvent(analytics::adType::getQuestBoxReward);
            // A box opened meanwhile (a second video) or a new day's set has no box to open.
            if (draw == draws_ && CanOpenBox()) {
                // The box is marked spent before the prize is paid, the same order as in Pay().
                CanGetBoxReward = false;
                std::vector<const QuestRewardBoxEntity*> candidates;
                // The first box draws from item rows only; later ones draw from the whole table.
                // Each candidate row is equally likely.
                for (const QuestRewardBoxEntity& row : s_.data.QuestRewardBoxBase())
                    if (!IsFirstTimeOpen || row.type == EnumRewardType::item) candidates.push_back(&row);
                if (!candidates.empty()) {
                    // Cleared only when there is a prize to draw, so an empty list leaves the
                    // first opening still to come.
                    IsFirstTimeOpen = false;
                    const QuestRewardBoxEntity& row = *candidates[static_cast<size_t>(
                        random_.Range(0, static_cast<int>(candidates.size())))];
                    prize = PayBox(row);
                } else {
                    s_.log.Error("quests: the quest box table has no prize to draw");
                }
                WriteOtherData();
                CheckQuest();
                // Raised after the new state is saved. Listeners get the drawn row, which names
                // the original item even when its substitute was paid.
                if (prize) s_.events.UIGetQuestBox.Raise(prize->row);
            }
            s_.videos.sdk().adComplete(kPlacement);
        }
        if (done) done(prize);
    });
}

// `args` is an item id for item rows and an amount for the others. If a row offers item 7 with 30
// diamonds as its substitute and the player owns item 7, 30 diamonds are paid and `substitute` is
// set, while `row` still describes item 7.
QuestSystem::BoxPrize QuestSystem::PayBox(const QuestRewardBoxEntity& row) {
    BoxPrize prize;
    prize.row = row;
    prize.paidType = row.type;
    prize.paidAmount = row.args;
    // An item owned already (or one the item table lacks) pays the row's substitute.
    if (row.type == EnumRewardType::item && (s_.data.IsOwned(row.args) || !s_.data.GetItemById(row.args))) {
        prize.substitute = true;
        prize.paidType = row.discountType;
        prize.paidAmount = row.discountAmount;
    }
    // The choice goes by `paidType` and not by the row's type, so a substitute is paid through the
    // same branches as a direct prize.
    switch (prize.paidType) {
        case EnumRewardType::gold:
            s_.data.ChangeCoins(std::max(0, prize.paidAmount));
            break;
        case EnumRewardType::diamond:
            s_.data.AddDiamonds(prize.paidAmount, CurrencyInReason::QuestDiamonds);
            break;
        case EnumRewardType::item:
            if (!s_.data.AddOwned(prize.paidAmount))
                s_.log.Warning("quests: the box prize item " + std::to_string(prize.paidAmount) +
                               " was not added");
            break;
    }
    return prize;
}

// Reports true only when a new set was drawn. A refused request, a failed video and a set that
// changed during the video all report false.
void QuestSystem::RefreshByAD(std::function<void(bool)> done) {
    if (!CanRefreshByAD()) {
        if (done) done(false);
        return;
    }
    s_.videos.sdk().adClick(kPlacement);
    s_.analytics.LogADEvent(analytics::adType::refreshQuest);
    const int draw = draws_;
    s_.videos.Play(kPlacement, [this, draw, done](bool completed) {
        bool redrawn = false;
        if (completed) {
            // Asked again after the video, because a daily refresh or another refresh may have
            // come in between; in that case no refresh is spent.
            if (draw == draws_ && CanRefreshByAD()) {
                ResetQuest();
                // ResetQuest() has already saved the old count, so the reduced one needs the write
                // that follows.
                CurRefreshTimes -= 1;
                WriteOtherData();
                s_.events.UIRefreshQuestPage.Raise();
                redrawn = true;
            }
            s_.analytics.LogADCompletedEvent(analytics::adType::refreshQuest);
            s_.videos.sdk().adComplete(kPlacement);
        }
        if (done) done(redrawn);
    });
}

void QuestSystem::ResetQuest() {
    // Raised with each new set, so videos started for the old set find a different number and
    // change nothing.
    ++draws_;
    for (int i = 0; i < slotCount(); ++i) RefreshRandomQuest(i);
    CanGetBoxReward = false;
    WriteOtherData();
    // Runs after the redraw, so the completed count and the red dot reflect the new quests.
    CheckQuest();
}

void QuestSystem::DailyRefresh() {
    ResetQuest();
    // The full number of refreshes is restored after the reset, which saved the previous count, so
    // it is written once more. Unused refreshes do not carry over.
    CurRefreshTimes = dailyRefreshes();
    WriteOtherData();
    s_.events.UIRefreshQuestPage.Raise();
}

// Works out the completed count from the slot states, so it needs no saving of its own, then
// raises one of two opposite events. Call it after a change to slot states or to the box flag, or
// the red dot keeps its old answer.
void QuestSystem::CheckQuest() {
    CurCompletedQuestAmount =
        static_cast<int>(std::count_if(quests_.begin(), quests_.end(), [](const QuestObject& q) {
            return q.CurQuestState == QuestState::waitingRefresh;
        }));
    if (ShowRedDot()) {
        s_.events.CanGetQuestReward.Raise();
    } else {
        s_.events.CannotGetQuestReward.Raise();
    }
}

// True when a quest waits to be claimed, or when all are claimed and the box is unopened. With
// three slots, two claimed and one in progress give false, and three claimed give true until the
// box is spent. It counts the slots itself, so it does not depend on `CurCompletedQuestAmount`
// being up to date.
bool QuestSystem::ShowRedDot() const {
    const bool claimable = std::any_of(quests_.begin(), quests_.end(), [](const QuestObject& q) {
        return q.CurQuestState == QuestState::canGetReward;
    });
    const int claimed =
        static_cast<int>(std::count_if(quests_.begin(), quests_.end(), [](const QuestObject& q) {
            return q.CurQuestState == QuestState::waitingRefresh;
        }));
    return claimable || (claimed == slotCount() && CanGetBoxReward);
}

}  // namespace fr
