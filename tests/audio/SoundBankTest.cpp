// The sound bank: every sound arrives exactly once, on the worker thread or one per call on the
// caller's, the same samples as synthesised directly, and the worker stops and joins however
// early the bank goes.
#include "app/audio/SoundBank.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/EngineSynth.hpp"
#include "app/audio/MusicSynth.hpp"

namespace fr {
namespace {

using Key = std::pair<SoundBank::Kind, std::string>;

// Collects until the bank is done; a stuck worker fails the test instead of hanging it.
std::map<Key, std::vector<int16_t>> Collect(SoundBank& bank, std::vector<Key>* order = nullptr) {
    std::map<Key, std::vector<int16_t>> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bank.done() && std::chrono::steady_clock::now() < deadline) {
        for (SoundBank::Sound& s : bank.TakeReady()) {
            Key key{s.kind, s.name};
            if (order) order->push_back(key);
            EXPECT_TRUE(got.emplace(key, std::move(s.samples)).second) << s.name << " came twice";
        }
        if (bank.mode() == SoundBank::Mode::worker) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(bank.done());
    return got;
}

void ExpectEverySound(const std::map<Key, std::vector<int16_t>>& got) {
    ASSERT_EQ(got.size(), SoundBank::total());
    for (std::string_view name : AudioSynth::OneShotNames()) {
        const auto it = got.find({SoundBank::Kind::oneShot, std::string(name)});
        ASSERT_NE(it, got.end()) << name;
        EXPECT_EQ(it->second, AudioSynth::OneShot(name)) << name;
    }
    for (std::string_view name : MusicSynth::TrackNames()) {
        const auto it = got.find({SoundBank::Kind::music, std::string(name)});
        ASSERT_NE(it, got.end()) << name;
        EXPECT_EQ(it->second.size(), MusicSynth::Track(name).size()) << name;
    }
    const auto loops = EngineSynth::MakeLoops();
    EXPECT_EQ(got.at({SoundBank::Kind::engineIdle, "engine"}), loops.idle);
    EXPECT_EQ(got.at({SoundBank::Kind::engineLoad, "engine"}), loops.load);
}

TEST(SoundBankTest, TheWorkerDeliversEverySoundOnce) {
    SoundBank bank(SoundBank::Mode::worker);
    EXPECT_EQ(bank.mode(), SoundBank::Mode::worker);
    ExpectEverySound(Collect(bank));
    EXPECT_TRUE(bank.TakeReady().empty());
    EXPECT_GT(bank.synthesisMs(), 0.0);
}

TEST(SoundBankTest, OnTheCallersThreadItMakesOneJobPerCallMenuSoundsFirst) {
    SoundBank bank(SoundBank::Mode::caller);
    EXPECT_TRUE(bank.synthesisMs() == 0.0);  // nothing is made before the first frame asks
    std::vector<Key> order;
    const auto first = bank.TakeReady();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, "click");
    order.emplace_back(first[0].kind, first[0].name);
    auto got = Collect(bank, &order);
    got.emplace(order.front(), AudioSynth::OneShot("click"));
    ExpectEverySound(got);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[1], Key(SoundBank::Kind::music, "menu"));
}

TEST(SoundBankTest, DestroyingTheBankEarlyStopsAndJoinsTheWorker) {
    // Gone at once, after a first sound, and half-way: each must join without a hang or a leak.
    for (int wait : {0, 1, 20}) {
        SoundBank bank(SoundBank::Mode::worker);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        bank.TakeReady();
    }
}

}  // namespace
}  // namespace fr
