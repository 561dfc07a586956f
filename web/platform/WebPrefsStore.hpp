#pragma once
// The preferences store of the page: the whole profile is one text in the browser's local storage,
// rewritten in one synchronous call by each commit (once per frame, when something changed). Local
// storage survives reloads, and a tab closed or killed mid-frame leaves the last committed
// profile whole: a write either lands completely or not at all. A stored text that cannot be read
// is kept under a second key before anything is written over it.
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.hpp"

namespace fr {

class WebPrefsStore : public PrefsStore {
  public:
    static constexpr const char* kStorageKey = "flipride.prefs";
    static constexpr const char* kDamagedKey = "flipride.prefs.damaged";

    // Reads the profile from local storage; an empty store when there is none yet.
    static std::unique_ptr<WebPrefsStore> Open(Log& log);

  protected:
    bool Persist(bool clearedAll,
                 const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed) override;

  private:
    explicit WebPrefsStore(Log& log) : PrefsStore(&log) {}
};

}  // namespace fr
