/*
 * Decides which festival entry is current and records what the player has done with it. One
 * activity row gives the time window for the whole festival, and within it the first unfinished
 * entry in table order is the current one. Ad entries count watched videos in the profile data and
 * finish when the item is owned; the others finish once followed, which a preferences key records.
 * ReceiveAward and FollowRedirect store the result before raising ActivityStateChanged, so
 * listeners that ask again already get the next entry.
 */
#include "game/activity/FestivalActivity.hpp"

#include "game/data/TableChecker.hpp"

#include <set>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/Version.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/data/StoredForms.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/Settings.hpp"

namespace fr {

FestivalActivity::FestivalActivity(Services services) : s_(services) {}

int64_t FestivalActivity::UnixNow() const {
    return s_.clock.UtcNow().ToUnixSeconds();
}

FestivalActivity::Window FestivalActivity::GetWindow() const {
    const ActivityEntity* row = s_.data.GetActivityById(kActivityId);
    if (!row) return Window::missing;
    if (row->startTime <= 0 || row->endTime <= 0 || row->endTime < row->startTime) {
        // GetWindow runs on every look-up of the current entry, so the warning is written once per
        // object.
        if (!malformedReported_) {
            malformedReported_ = true;
            s_.log.Warning("festival: activity " + std::to_string(kActivityId) + " has the window " +
                           std::to_string(row->startTime) + ".." + std::to_string(row->endTime) +
                           ", which is not a time span; the festival is not shown");
        }
        return Window::malformed;
    }
    if (!VersionCheck(row->version)) return Window::tooNewVersion;
    const int64_t now = UnixNow();
    // Both ends belong to the window: with 100..200, seconds 100 and 200 are open and 201 is
    // ended.
    if (now < row->startTime) return Window::notBegun;
    if (now > row->endTime) return Window::ended;
    return Window::open;
}

bool FestivalActivity::IsOpen(const FestivaIActivityEntity& entry) const {
    if (entry.redirect == redirect::ad) return !s_.data.IsOwned(entry.itemId);
    return !Followed(entry.itemId);
}

const FestivaIActivityEntity* FestivalActivity::GetCurrentFestivaIActivity() const {
    if (GetWindow() != Window::open) return nullptr;
    for (const FestivaIActivityEntity& entry : s_.data.FestivaIActivity())
        if (IsOpen(entry)) return &entry;
    return nullptr;
}

const FestivaIActivityEntity* FestivalActivity::Entry(int activityId) const {
    for (const FestivaIActivityEntity& entry : s_.data.FestivaIActivity())
        if (entry.activityId == activityId) return &entry;
    return nullptr;
}

bool FestivalActivity::Introduced() const {
    return s_.prefs.HasKey(kFlagKey);
}

void FestivalActivity::MarkIntroduced() {
    s_.prefs.SetInt(kFlagKey, 1);
}

bool FestivalActivity::AutoShowToday() const {
    return s_.data.FAAutoShow == 1;
}

// AutoShowToday reads only the data copy, so both copies are written together.
void FestivalActivity::SetAutoShow(bool show) {
    s_.data.FAAutoShow = show ? 1 : 0;
    s_.prefs.SetInt(kAutoShowKey, s_.data.FAAutoShow);
}

bool FestivalActivity::ShowsAfterSecondWin() const {
    return AutoShowToday() && !Introduced() && s_.config.FestivaIActivitySW;
}

// An item never started counts as 0, and asking adds no entry to the dictionary.
int FestivalActivity::Progress(int itemId) const {
    const auto found = s_.data.FASkinProgressDictionary.find(itemId);
    return found == s_.data.FASkinProgressDictionary.end() ? 0 : found->second;
}

void FestivalActivity::EnsureProgress(const FestivaIActivityEntity& entry) {
    s_.data.FASkinProgressDictionary.try_emplace(entry.itemId, 0);
}

// Counts one watched video and returns true only when this one earned the item. With adViews 3 and
// no progress yet, the first two calls store 1 and 2 and return false; the third adds the item,
// equips it if it is a bike or a rider, and returns true. A later call is refused because the item
// is owned.
bool FestivalActivity::ReceiveAward(const FestivaIActivityEntity& entry) {
    if (entry.redirect != redirect::ad || s_.data.IsOwned(entry.itemId)) return false;
    int& progress = s_.data.FASkinProgressDictionary[entry.itemId];
    ++progress;
    // A watched video is stored at once, not with the profile's next periodic save.
    if (progress < entry.adViews) {
        s_.data.SaveData();
        return false;
    }
    s_.data.AddOwned(entry.itemId);
    if (const ItemEntity* item = s_.data.GetItemById(entry.itemId)) {
        const ItemType type = ItemTypeFromText(item->itemType);
        if (type == ItemType::bike || type == ItemType::rider) s_.data.Equip(entry.itemId);
    }
    // Saved after equipping, so the count, the ownership and the choice go in together.
    s_.data.SaveData();
    s_.events.ActivityStateChanged.Raise();
    return true;
}

// The key holds the item's id, not the entry's, so two redirect entries for one item are finished
// together.
bool FestivalActivity::Followed(int itemId) const {
    return s_.prefs.HasKey(kGoToPrefix + std::to_string(itemId));
}

void FestivalActivity::FollowRedirect(const FestivaIActivityEntity& entry) {
    // Marked before anything opens, and for entries with nowhere to go as well; otherwise such an
    // entry would stay the current one.
    s_.prefs.SetInt(kGoToPrefix + std::to_string(entry.itemId), 1);
    switch (entry.redirect) {
        case redirect::shop:
            s_.events.UIOpenShopPage.Raise(entry.itemId);
            break;
        case redirect::quest:
            s_.events.UIOpenQuestPageBtn.Raise();
            break;
        case redirect::ad:
        case redirect::star:
        case redirect::achievement:
            break;  // nowhere to go
    }
    s_.events.ActivityStateChanged.Raise();
}

std::string FestivalActivity::PictureUrl(const FestivaIActivityEntity& entry) const {
    const std::string& server = s_.settings.contentServer;
    if (!Settings::IsValidServer(server)) {
        s_.log.Warning("festival: the content server \"" + server +
                       "\" is not an http(s) address; no picture");
        return {};
    }
    if (!TableChecker::IsPlainFileName(entry.url)) {
        // The name becomes part of an address: only a plain file name may go there.
        s_.log.Warning("festival: entry " + std::to_string(entry.activityId) + " names the picture \"" +
                       entry.url + "\", which is not a plain file name; no picture");
        return {};
    }
    // Trailing slashes go, so a server written with or without them gives the same address.
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string language = s_.data.CurrentLanguage == "CN" ? "CN" : "EN";
    return base + kPictureFolder + language + "/" + entry.url;
}

// Counts survive only for items that an ad entry gives, and followed marks only for items of the
// other entries. An item whose entry changed from one kind to the other therefore loses its old
// record.
void FestivalActivity::DropStaleProgress() {
    std::set<int> adItems;
    std::set<int> redirectItems;
    for (const FestivaIActivityEntity& entry : s_.data.FestivaIActivity())
        (entry.redirect == redirect::ad ? adItems : redirectItems).insert(entry.itemId);
    auto& progress = s_.data.FASkinProgressDictionary;
    for (auto it = progress.begin(); it != progress.end();) {
        if (adItems.count(it->first)) {
            ++it;
            continue;
        }
        s_.log.Info("festival: no entry gives item " + std::to_string(it->first) + " any more; its " +
                    std::to_string(it->second) + " watched videos are dropped");
        it = progress.erase(it);
    }
    const std::string prefix = kGoToPrefix;
    for (const std::string& key : s_.prefs.Keys()) {
        if (key.rfind(prefix, 0) != 0) continue;
        const auto id = ParseIntText(std::string_view(key).substr(prefix.size()));
        // A key whose tail does not parse as a number fails here too and is deleted.
        if (id && redirectItems.count(*id)) continue;
        s_.log.Info("festival: no entry sends the player to item " + key.substr(prefix.size()) +
                    " any more; " + key + " is dropped");
        s_.prefs.DeleteKey(key);
    }
}

}  // namespace fr
