#include "app/audio/SoundBank.hpp"

#include <array>
#include <chrono>
#include <system_error>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/EngineSynth.hpp"
#include "app/audio/MusicSynth.hpp"

namespace fr {
namespace {

// A page without threads (a browser build without shared memory) makes its sounds on the frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

struct Job {
    SoundBank::Kind kind;  // engineIdle stands for both engine loops
    std::string_view name;
};

// The order a player first hears them: the menu's tick and music, then what a race needs.
std::vector<Job> Jobs() {
    std::vector<Job> jobs{{SoundBank::Kind::oneShot, "click"},
                          {SoundBank::Kind::music, "menu"},
                          {SoundBank::Kind::engineIdle, "engine"}};
    for (std::string_view name : AudioSynth::OneShotNames())
        if (name != "click") jobs.push_back({SoundBank::Kind::oneShot, name});
    for (std::string_view name : MusicSynth::TrackNames())
        if (name != "menu") jobs.push_back({SoundBank::Kind::music, name});
    return jobs;
}

const std::vector<Job>& AllJobs() {
    static const std::vector<Job> jobs = Jobs();
    return jobs;
}

}  // namespace

SoundBank::SoundBank(Mode mode) : mode_(kHasThreads ? mode : Mode::caller) {
    if constexpr (kHasThreads) {
        if (mode_ != Mode::worker) return;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            mode_ = Mode::caller;  // no thread to be had: make the sounds on the frame instead
        }
    }
}

SoundBank::~SoundBank() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

size_t SoundBank::total() {
    return AllJobs().size() + 1;  // the engine job makes two loops
}

void SoundBank::Run() {
    for (size_t i = 0; i < AllJobs().size() && !stopping_; ++i) Make(i);
}

void SoundBank::Make(size_t index) {
    const auto start = std::chrono::steady_clock::now();
    const Job& job = AllJobs()[index];
    std::vector<Sound> made;
    if (job.kind == Kind::engineIdle) {
        EngineSynth::Loops loops = EngineSynth::MakeLoops();
        made.push_back({Kind::engineIdle, std::string(job.name), std::move(loops.idle)});
        made.push_back({Kind::engineLoad, std::string(job.name), std::move(loops.load)});
    } else if (job.kind == Kind::music) {
        made.push_back({job.kind, std::string(job.name), MusicSynth::Track(job.name)});
    } else {
        made.push_back({job.kind, std::string(job.name), AudioSynth::OneShot(job.name)});
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    synthMs_ = synthMs_.load() + took.count();  // one writer: the worker, or the caller
    std::lock_guard<std::mutex> lock(mutex_);
    for (Sound& s : made) ready_.push_back(std::move(s));
}

std::vector<SoundBank::Sound> SoundBank::TakeReady() {
    if (mode_ == Mode::caller && nextJob_ < AllJobs().size()) Make(nextJob_++);
    std::vector<Sound> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(ready_);
    }
    delivered_ += taken.size();
    return taken;
}

}  // namespace fr
