// What each commit hands to the backing store: exactly the keys changed since the last commit that
// went through, with their current values, however often the same keys come back.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.hpp"

namespace fr {
namespace {

using ChangeMap = std::map<std::string, std::optional<PrefValue>, std::less<>>;

// Stands in for a real backend by keeping each batch it accepts. A refused batch leaves no trace
// here, so the size of commits counts successful writes only.
class RecordingStore : public PrefsStore {
  public:
    // Both vectors grow together in Persist, so the same index in each describes the same commit.
    std::vector<ChangeMap> commits;
    std::vector<bool> cleared;
    bool refuse = false;

  protected:
    // The result decides what happens to the batch: false leaves the changes pending in the base
    // class, true lets it forget them.
    bool Persist(bool clearedAll, const ChangeMap& changed) override {
        if (refuse) return false;
        commits.push_back(changed);
        cleared.push_back(clearedAll);
        return true;
    }
};

const std::string kLong = "a text long enough to live on the heap, not inside the string";

TEST(PrefsStoreCommitTest, EachCommitHandsOverOnlyWhatChangedSinceTheLastOne) {
    RecordingStore store;
    // An empty expected map means that Persist must not be called at all. Inside a map, nullopt
    // marks a deleted key.
    struct Step {
        std::function<void(PrefsStore&)> change;
        ChangeMap expected;
    };
    // The steps run in order on one store, so each expectation depends on the values left by the
    // steps before it; reordering them changes what counts as a change.
    const Step steps[] = {
        {[](PrefsStore& s) {
             s.SetInt("coins", 100);
             s.SetString("haveBikeStr", "2,11,200,");
             s.SetString("PlayerName", kLong);
         },
         {{"coins", 100}, {"haveBikeStr", std::string("2,11,200,")}, {"PlayerName", kLong}}},
        // The same values again: nothing to write.
        {[](PrefsStore& s) {
             s.SetInt("coins", 100);
             s.SetString("haveBikeStr", std::string_view("2,11,200,"));
             s.SetString("PlayerName", kLong);
         },
         {}},
        // Other keys, a delete and a text that turns into a number: no key or value of the first
        // commit may come back with them.
        {[](PrefsStore& s) {
             // The key held the integer 100, so this changes the type as well as the value, and
             // the batch must carry the new type.
             s.SetString("coins", "lots");
             s.DeleteKey("haveBikeStr");
             s.SetFloat("Sensitivity", 0.5f);
             s.SetInt("PlayerName", 3);
         },
         {{"coins", std::string("lots")},
          {"haveBikeStr", std::nullopt},
          {"PlayerName", 3},
          {"Sensitivity", 0.5f}}},
        {[](PrefsStore& s) { s.SetString("PlayerName", "Ann"); }, {{"PlayerName", std::string("Ann")}}},
        {[](PrefsStore& s) {
             s.SetString("PlayerName", kLong + "!");
             s.SetString("UsedSuitIDStr", "");
         },
         {{"PlayerName", kLong + "!"}, {"UsedSuitIDStr", std::string()}}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const size_t before = store.commits.size();
        steps[i].change(store);
        // Commit succeeds even when there is nothing to write, so its result cannot show whether
        // the store was called; the number of batches does.
        ASSERT_TRUE(store.Commit());
        if (steps[i].expected.empty()) {
            EXPECT_EQ(store.commits.size(), before) << "step " << i << " wrote unchanged values";
        } else {
            // Fatal on purpose of the next check: back() is read only once a new batch is known to
            // be there.
            ASSERT_EQ(store.commits.size(), before + 1) << "step " << i;
            EXPECT_EQ(store.commits.back(), steps[i].expected) << "step " << i;
        }
    }
}

// A failed commit loses nothing: its changes join later ones and go out together. After DeleteAll
// the batch carries the cleared flag and only the keys set since the wipe.
TEST(PrefsStoreCommitTest, ARefusedCommitKeepsEverythingPendingAndAWipeGoesFirst) {
    RecordingStore store;
    store.SetInt("keys", 1);
    store.SetString("TodayFlag", kLong);
    ASSERT_TRUE(store.Commit());

    store.refuse = true;
    store.SetInt("keys", 2);
    EXPECT_FALSE(store.Commit());
    // Set between two refusals. The commit that finally passes must hold keys = 2 from before the
    // first refusal and this newer text, not the long one already stored.
    store.SetString("TodayFlag", "later");
    EXPECT_FALSE(store.Commit());
    EXPECT_TRUE(store.HasPendingChanges());

    store.refuse = false;
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(store.commits.back(), (ChangeMap{{"keys", 2}, {"TodayFlag", std::string("later")}}));
    EXPECT_FALSE(store.HasPendingChanges());

    // The earlier keys are not listed as deletions afterwards; the flag alone stands for their
    // removal, so a backend has to clear first and then write the batch.
    store.DeleteAll();
    store.SetInt("NewUser", 1);
    ASSERT_TRUE(store.Commit());
    EXPECT_TRUE(store.cleared.back());
    EXPECT_EQ(store.commits.back(), (ChangeMap{{"NewUser", 1}}));
    // The three batches are the first commit, the retry that went through and the wipe. This last
    // call adds none.
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(store.commits.size(), 3u);  // nothing left to write
}

}  // namespace
}  // namespace fr
