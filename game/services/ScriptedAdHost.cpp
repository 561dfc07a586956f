/*
 * Keeps the host's own videos and those of the ad SDK in one pending_ line, so both kinds are
 * answered in the order they were requested. CallHost adds entries without a listener and
 * LoadRewardedVideo adds entries with one; AnswerNext takes the oldest live entry and either sends
 * CallbackAd or walks the listener through Play. Entries are only flagged while callbacks run and
 * are erased afterwards. A handler must be connected for the host's own answers to reach the game.
 */
#include "game/services/ScriptedAdHost.hpp"

#include <algorithm>
#include <type_traits>

namespace fr {

namespace {

bool IsHostRewardVideo(std::string_view method) {
    return method == "ShowRewardVideo" || method == "ShowGDTRewardVideo" || method == "Show360RewardVideo";
}

}  // namespace

void ScriptedAdHost::QueueAnswers(std::initializer_list<bool> answers) {
    for (bool complete : answers) QueueAnswer(complete ? Answer::Complete : Answer::Incomplete);
}

bool ScriptedAdHost::CallHost(std::string_view method, const HostArgument& argument) {
    Call call{std::string(method), {}, std::nullopt, {}};
    // Copies the text or bytes, since the views in the argument may not outlive the call. An
    // argument of another kind leaves all three fields empty.
    std::visit(
        [&call](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string_view>) call.text = std::string(value);
            if constexpr (std::is_same_v<T, int>) call.number = value;
            if constexpr (std::is_same_v<T, std::span<const std::uint8_t>>)
                call.bytes.assign(value.begin(), value.end());
        },
        argument);
    calls_.push_back(std::move(call));
    // The entry has video 0 and no listener, which marks it as answered by message. It is queued
    // even when callsSucceed_ makes this call report failure.
    if (IsHostRewardVideo(method)) pending_.push_back({});
    return callsSucceed_;
}

std::vector<std::string> ScriptedAdHost::CallNames() const {
    std::vector<std::string> names;
    for (const Call& call : calls_) names.push_back(call.method);
    return names;
}

int ScriptedAdHost::CountOf(std::string_view method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [method](const Call& call) { return call.method == method; }));
}

// The pointer leads into calls_, so a later CallHost or ClearCalls can invalidate it.
const ScriptedAdHost::Call* ScriptedAdHost::LastCall(std::string_view method) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method == method) return &*it;
    }
    return nullptr;
}

void ScriptedAdHost::Send(std::string_view name, std::string_view argument) {
    if (handler_) handler_(name, argument);
}

void ScriptedAdHost::InitRewardedVideoSdk(const std::string&, const std::string&) {
    ++initialisedSdk_;
}

void ScriptedAdHost::InitAttribution(const std::string&) {
    ++initialisedAttribution_;
}

void ScriptedAdHost::LoadRewardedVideo(std::uint64_t video, const RewardedVideoRequest& request,
                                       RewardedVideoListener& listener) {
    loads_.push_back(request);
    pending_.push_back({video, &listener});
}

ScriptedAdHost::Pending* ScriptedAdHost::Find(std::uint64_t video) {
    for (Pending& pending : pending_) {
        // Answered entries are still found, because Play looks its video up after AnswerNext has
        // marked it.
        if (pending.video == video && !pending.released) return &pending;
    }
    return nullptr;
}

const ScriptedAdHost::Pending* ScriptedAdHost::Find(std::uint64_t video) const {
    return const_cast<ScriptedAdHost*>(this)->Find(video);
}

bool ScriptedAdHost::IsRewardedVideoReady(std::uint64_t video) const {
    return Find(video) != nullptr;
}

void ScriptedAdHost::PlayRewardedVideo(std::uint64_t video) {
    if (Pending* pending = Find(video)) pending->played = true;
}

void ScriptedAdHost::ReleaseRewardedVideo(std::uint64_t video) {
    // Only marks the entry, so a listener can release its video from inside a callback.
    // PendingVideos still counts it until AnswerNext cleans up.
    if (Pending* pending = Find(video)) pending->released = true;
}

bool ScriptedAdHost::AnswerNext() {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [](const Pending& pending) { return !pending.released && !pending.answered; });
    if (it == pending_.end()) return false;
    // Marked before any callback runs, so a nested AnswerNext cannot pick the same video again.
    it->answered = true;
    const Answer answer = answers_.empty() ? Answer::Complete : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    // Copied out first: a callback may load another video, and growing the deque invalidates the
    // iterator.
    const std::uint64_t video = it->video;
    RewardedVideoListener* listener = it->listener;
    if (listener) {
        Play(video, *listener, answer);
    } else {
        Send("CallbackAd", answer == Answer::Complete ? "true" : "false");
    }
    // A video requested during the callbacks carries neither flag and stays for the next call.
    std::erase_if(pending_, [](const Pending& pending) { return pending.released || pending.answered; });
    return true;
}

void ScriptedAdHost::Play(std::uint64_t video, RewardedVideoListener& listener, Answer answer) {
    // Complete runs server success, load success, start, end, then closed with true. Incomplete
    // skips the end and closes with false; each failure stops the sequence at its own step.
    if (answer == Answer::ServerFailure) return listener.OnServerFailure(video, "scripted server failure");
    listener.OnServerSuccess(video);
    if (answer == Answer::LoadFailure) return listener.OnLoadFailure(video, "scripted load failure");
    listener.OnLoadSuccess(video);
    // Only a video the game asked to play goes on.
    const Pending* pending = Find(video);
    // Looked up only after OnLoadSuccess, since the listener may ask for playback from there. A
    // video released by then stops here too, with its queued answer already used up.
    if (!pending || !pending->played) return;
    if (answer == Answer::PlayFailure) return listener.OnPlayFailure(video, "scripted play failure");
    listener.OnPlayStart(video);
    if (answer == Answer::Complete) listener.OnPlayEnd(video);
    listener.OnClosed(video, answer == Answer::Complete);
}

}  // namespace fr
