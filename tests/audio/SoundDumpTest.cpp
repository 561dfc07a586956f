// Listening aid, not a check: with FLIPRIDE_SOUND_DIR set, writes every synthesised sound (the
// one-shots, the engine's loops and a few rides through them, the music) as a WAV file there and
// prints its length, peak, loudness and brightness. Skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/EngineSynth.hpp"
#include "app/audio/MusicSynth.hpp"
#include "audio/SoundMeasure.hpp"
#include "engine/audio/EngineMixer.hpp"

namespace fr {
namespace {

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    const auto data = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, AudioSynth::kSampleRate, 4);
    PutLe(out, AudioSynth::kSampleRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, data, 4);
    for (int16_t v : pcm) PutLe(out, static_cast<uint16_t>(v), 2);
    return static_cast<bool>(out);
}

void Dump(const std::filesystem::path& dir, const std::string& name, const std::vector<int16_t>& pcm) {
    ASSERT_TRUE(WriteWav(dir / (name + ".wav"), pcm)) << name;
    std::printf("%-16s %6.3f s  peak %5d (%5.1f%% FS)  rms %7.1f  bright %6.0f Hz  centre %5.3f s\n",
                name.c_str(), measure::Seconds(pcm), measure::Peak(pcm), 100.0 * measure::Peak(pcm) / 32767.0,
                measure::Rms(pcm), measure::Brightness(pcm), measure::EnergyCentre(pcm));
}

// A ride of `seconds` at 60 frames a second, given as the speed and air at each moment.
template <typename F>
std::vector<int16_t> Ride(const EngineSynth::Loops& loops, float seconds, F at) {
    std::vector<EngineSynth::Frame> frames;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f)
        frames.push_back(at(static_cast<float>(f) / 60.0f));
    EngineMixer mixer;
    mixer.SetLoad(frames.front().speed01, frames.front().airborne);
    mixer.Snap();
    return EngineSynth::Render(loops.idle, loops.load, frames, 1.0f / 60.0f, 1.0f, mixer);
}

TEST(SoundDumpTest, WritesEverySoundForListening) {
    const char* dir = std::getenv("FLIPRIDE_SOUND_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set FLIPRIDE_SOUND_DIR to a folder to write the sounds there";
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder);
    for (std::string_view name : AudioSynth::OneShotNames())
        Dump(folder, std::string(name), AudioSynth::OneShot(name));
    const EngineSynth::Loops loops = EngineSynth::MakeLoops();
    Dump(folder, "engine_idle_loop", loops.idle);
    Dump(folder, "engine_load_loop", loops.load);
    for (float speed : {0.0f, 0.5f, 1.0f})
        Dump(folder, "engine_speed_" + std::to_string(static_cast<int>(speed * 100)),
             Ride(loops, 2.0f, [&](float) {
                 return EngineSynth::Frame{speed, false};
             }));
    Dump(folder, "engine_air_100", Ride(loops, 2.0f, [](float) { return EngineSynth::Frame{1.0f, true}; }));
    // Pulling away, a jump at full speed, landing.
    Dump(folder, "engine_ride", Ride(loops, 6.0f, [](float t) {
             return EngineSynth::Frame{std::min(t / 3.0f, 1.0f), t > 3.5f && t < 4.7f};
         }));
    for (std::string_view name : MusicSynth::TrackNames())
        Dump(folder, "music_" + std::string(name), MusicSynth::Track(name));
}

}  // namespace
}  // namespace fr
