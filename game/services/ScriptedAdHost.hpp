#pragma once
// A host for tests: records every call and answers rewarded videos from a queue, one per
// AnswerNext(), so a test decides exactly when (and how) a video ends.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/AdHost.hpp"

namespace fr {

class ScriptedAdHost final : public AdHost {
  public:
    // How the next video ends.
    enum class Answer { Complete, Incomplete, LoadFailure, PlayFailure, ServerFailure };

    struct Call {
        std::string method;
        std::string text;                 // a text argument
        std::optional<int> number;        // an integer argument
        std::vector<std::uint8_t> bytes;  // a picture
    };

    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    // true: the video completes, false: it is closed early (or, on the host's own path, "false").
    void QueueAnswers(std::initializer_list<bool> answers);
    // Ends the oldest waiting video with the next queued answer (Complete when the queue is empty).
    // False when no video is waiting.
    bool AnswerNext();
    std::size_t PendingVideos() const { return pending_.size(); }

    // Sends a host message to the connected game, as the host application would.
    void Send(std::string_view name, std::string_view argument = "");
    // Whether CallHost reports success (a host that cannot store pictures answers false).
    void SetCallsSucceed(bool succeed) { callsSucceed_ = succeed; }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> CallNames() const;
    int CountOf(std::string_view method) const;
    const Call* LastCall(std::string_view method) const;
    const std::vector<RewardedVideoRequest>& loads() const { return loads_; }
    int initialisedSdk() const { return initialisedSdk_; }
    int initialisedAttribution() const { return initialisedAttribution_; }
    void ClearCalls() { calls_.clear(); }

    // AdHost
    bool CallHost(std::string_view method, const HostArgument& argument) override;
    void Connect(HostMessageHandler handler) override { handler_ = std::move(handler); }
    void InitRewardedVideoSdk(const std::string& appId, const std::string& appKey) override;
    void InitAttribution(const std::string& developerKey) override;
    void LoadRewardedVideo(std::uint64_t video, const RewardedVideoRequest& request,
                           RewardedVideoListener& listener) override;
    bool IsRewardedVideoReady(std::uint64_t video) const override;
    void PlayRewardedVideo(std::uint64_t video) override;
    void ReleaseRewardedVideo(std::uint64_t video) override;

  private:
    // A video of the ad SDK (listener set) or one of the host's own (answered by message).
    struct Pending {
        std::uint64_t video = 0;
        RewardedVideoListener* listener = nullptr;
        bool played = false;
        bool released = false;
        bool answered = false;
    };
    Pending* Find(std::uint64_t video);
    const Pending* Find(std::uint64_t video) const;
    void Play(std::uint64_t video, RewardedVideoListener& listener, Answer answer);

    std::deque<Answer> answers_;
    std::deque<Pending> pending_;
    std::vector<Call> calls_;
    std::vector<RewardedVideoRequest> loads_;
    HostMessageHandler handler_;
    bool callsSucceed_ = true;
    int initialisedSdk_ = 0;
    int initialisedAttribution_ = 0;
};

}  // namespace fr
