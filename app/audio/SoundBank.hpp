#pragma once
// Synthesises every sound of the game away from the frame: the one-shots, the engine's two
// loops and the music, in the order a player first hears them (the button tick and the menu
// music first). On a worker thread where threads exist; otherwise, or if the thread cannot be
// started, one sound per call of TakeReady() on the caller's thread. The host uploads what is
// ready each frame and skips the sounds that are not yet. Destroying the bank stops the worker
// after the sound under way and joins it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fr {

class SoundBank {
  public:
    enum class Kind { oneShot, engineIdle, engineLoad, music };
    struct Sound {
        Kind kind;
        std::string name;  // the one-shot's or music track's name; "engine" for the engine loops
        std::vector<int16_t> samples;
    };
    enum class Mode { worker, caller };

    explicit SoundBank(Mode mode = Mode::worker);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The sounds finished since the last call, in the order made. In caller mode it first makes
    // the next one.
    std::vector<Sound> TakeReady();
    // Every sound has been handed out.
    bool done() const { return delivered_ == total(); }
    // How many sounds the bank makes in all (each engine loop counts once).
    static size_t total();
    Mode mode() const { return mode_; }
    // Wall-clock milliseconds the synthesis took so far (all of it, once done()).
    double synthesisMs() const { return synthMs_.load(); }

  private:
    void Run();
    // Makes job `index` (an engine job makes both loops) and queues the results.
    void Make(size_t index);

    Mode mode_;
    std::mutex mutex_;
    std::vector<Sound> ready_;
    std::atomic<bool> stopping_{false};
    std::atomic<double> synthMs_{0.0};
    size_t nextJob_ = 0;    // caller mode only
    size_t delivered_ = 0;  // main thread only
    std::thread thread_;    // last: starts once the rest is built
};

}  // namespace fr
