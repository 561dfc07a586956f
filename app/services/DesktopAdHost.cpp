#include "app/services/DesktopAdHost.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "game/services/Settings.hpp"

// Decoding checks that an exported picture really is one; encoding writes the PNG. Both are kept
// private to this file so no other user of the library can clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fr {

namespace {

// Serves both as the folder under the user's pictures and as the first part of each photo's file
// name.
constexpr const char* kPicturesSubfolder = "Flipride";

// Pads with a zero, so 7 becomes "07" and photo names sort by time.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Text for the log line, with its own leading space. Picture bytes are given as a count, such as "
// (2048 bytes)", and an argument of another kind adds nothing.
std::string Describe(const HostArgument& argument) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string_view>) return " \"" + std::string(value) + "\"";
            if constexpr (std::is_same_v<T, int>) return " " + std::to_string(value);
            if constexpr (std::is_same_v<T, std::span<const std::uint8_t>>)
                return " (" + std::to_string(value.size()) + " bytes)";
            return "";
        },
        argument);
}

// Callback for the PNG encoder, with the output vector as its context. It appends, so the picture
// comes out whole even if it arrives in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

DesktopAdHost::DesktopAdHost(const Settings& settings, const Clock& clock, Log& log,
                             std::filesystem::path picturesFolder)
    : settings_(settings), clock_(clock), log_(log), picturesFolder_(std::move(picturesFolder)) {}

DesktopAdHost::~DesktopAdHost() = default;

// A variable that is set but empty counts as missing. With neither known the path is empty, which
// SaveImage takes as a reason to refuse.
std::filesystem::path DesktopAdHost::DefaultPicturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        return std::filesystem::path(xdg) / kPicturesSubfolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures" / kPicturesSubfolder;
    return {};
}

// ---- Bridge calls ----

bool DesktopAdHost::CallHost(std::string_view method, const HostArgument& argument) {
    // The call is carried out before it is logged, so the success line never appears for a failed
    // save or an unknown method; those log their own message.
    const bool done = HandleCall(method, argument);
    if (done) log_.Info("desktop host: " + std::string(method) + Describe(argument));
    return done;
}

bool DesktopAdHost::HandleCall(std::string_view method, const HostArgument& argument) {
    if (method == "SaveImage") {
        // get_if gives null when the argument holds another type, so a wrong call is reported and
        // returns false instead of throwing.
        const auto* bytes = std::get_if<std::span<const std::uint8_t>>(&argument);
        if (!bytes) log_.Error("desktop host: SaveImage needs the picture's bytes");
        return bytes && SaveImage(*bytes);
    }
    if (method == "showBanner" || method == "displayBanner") {
        bannerVisible_ = true;
    } else if (method == "hideBanner") {
        bannerVisible_ = false;
    } else if (method == "showInterstitial") {
        // The stand-in interstitial is dismissed at once.
        Post("InterstitialAdClosedEvent");
    } else if (method == "isOpenNotification") {
        // The desktop has no push notifications to switch on, so the prompt is never worth offering.
        Post("IsOpenNotification", "true");
    } else if (method == "ShowRewardVideo" || method == "ShowGDTRewardVideo" ||
               method == "Show360RewardVideo") {
        // A game-side listener is not involved here: the result comes back later as the
        // "CallbackAd" message.
        StartHostVideo();
    } else if (method != "adClickEvent" && method != "adImpressionEvent" && method != "TrackingSetEvent" &&
               method != "saveTime" && method != "levelEvent" && method != "openNotification" &&
               method != "registerPush") {
        // The names tested just above are accepted without any action. A name found nowhere in the
        // chain ends here, and false tells the caller that nobody handled it.
        log_.Warning("desktop host: no method \"" + std::string(method) + "\"");
        return false;
    }
    return true;
}

// Only queues. The handler runs from a later DeliverMessages, never inside the game's own call.
void DesktopAdHost::Post(std::string name, std::string argument) {
    outbox_.push_back({std::move(name), std::move(argument)});
}

// ---- Photos ----

bool DesktopAdHost::SaveImage(std::span<const std::uint8_t> bytes) {
    if (picturesFolder_.empty()) {
        log_.Error(
            "desktop host: photo not saved, no pictures folder is known (set XDG_PICTURES_DIR or HOME)");
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument, 0, keeps the picture's own channel count, which the encoder below needs.
    // The unique_ptr frees the pixels on each return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0),
        stbi_image_free);
    if (!pixels) {
        log_.Error(std::string("desktop host: photo not saved, the picture could not be read: ") +
                   stbi_failure_reason());
        return false;
    }
    std::vector<unsigned char> png;
    // Rows are packed without padding, so the stride is width times channels: 100 pixels with 4
    // channels take 400 bytes.
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, channels, pixels.get(), width * channels)) {
        log_.Error("desktop host: photo not saved, the PNG could not be encoded");
        return false;
    }
    std::error_code error;
    // The result is not checked here. If the folder cannot be made, opening the partial file fails
    // and the flush test below reports it.
    std::filesystem::create_directories(picturesFolder_, error);
    const std::filesystem::path path = NextPhotoPath();
    // Written beside its final name first, so a failed write never leaves half a picture.
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers
        // opening, writing and flushing. The stream is closed before the partial file is removed,
        // and on success the end of the block closes it before the rename.
        if (!out.flush()) {
            log_.Error("desktop host: photo not saved, cannot write " + partial.string());
            out.close();
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    // Both names are in the same folder, so this is a plain rename and not a copy between file
    // systems. It also overwrites whatever error the folder creation left.
    std::filesystem::rename(partial, path, error);
    if (error) {
        log_.Error("desktop host: photo not saved, cannot rename to " + path.string() + ": " +
                   error.message());
        std::filesystem::remove(partial, error);
        return false;
    }
    savedPhotos_.push_back(path);
    log_.Info("desktop host: photo saved to " + path.string());
    return true;
}

// The first photo in a given second gets the plain stem, the next one "-2", then "-3". Only final
// names are looked at; a leftover ".partial" file does not take up a number.
std::filesystem::path DesktopAdHost::NextPhotoPath() const {
    const DateTime now = clock_.Now();
    const std::string stem = std::string(kPicturesSubfolder) + "-" + std::to_string(now.Year()) + "-" +
                             TwoDigits(now.Month()) + "-" + TwoDigits(now.Day()) + "-" +
                             TwoDigits(now.Hour()) + "-" + TwoDigits(now.Minute()) + "-" +
                             TwoDigits(now.Second());
    // A whole page is exported within one second: number the later ones instead of overwriting.
    std::filesystem::path path = picturesFolder_ / (stem + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = picturesFolder_ / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

// ---- Rewarded-video SDK ----

void DesktopAdHost::InitRewardedVideoSdk(const std::string&, const std::string&) {
    log_.Info("desktop host: rewarded-video SDK initialised");
}

void DesktopAdHost::InitAttribution(const std::string&) {
    log_.Info("desktop host: attribution initialised");
}

// There is one video slot, so a new video takes the place of the old one, whatever its stage. The
// fresh serial lets AdvanceVideo notice such a swap even when the id is the same. The length is
// fixed here, with a negative setting counted as 0.
void DesktopAdHost::Begin(std::uint64_t id, RewardedVideoListener* listener) {
    if (video_) log_.Debug("desktop host: the previous stand-in video was replaced");
    video_ =
        Video{nextSerial_++, id, listener, Stage::Loading, 0, std::max(0.0f, settings_.rewardedVideoSeconds)};
}

// The listener's address is kept, not a copy, so it must stay alive until the video has ended,
// been released or been replaced. Its first notice comes from Update, not from this call.
void DesktopAdHost::LoadRewardedVideo(std::uint64_t video, const RewardedVideoRequest&,
                                      RewardedVideoListener& listener) {
    Begin(video, &listener);
}

void DesktopAdHost::StartHostVideo() {
    Begin(0, nullptr);
    // Skips Loading and Ready, as nobody has to ask for playback. This also keeps the null
    // listener away from the Loading stage, which calls it without a test.
    video_->stage = Stage::Starting;
}

// The listener test keeps the host's own video, stored under id 0, from matching an id the game
// passes in.
bool DesktopAdHost::IsRewardedVideoReady(std::uint64_t video) const {
    return video_ && video_->listener && video_->id == video && video_->stage == Stage::Ready;
}

// Ignored unless this video is loaded and waiting, so a second call does not restart one already
// playing. OnPlayStart follows from AdvanceVideo.
void DesktopAdHost::PlayRewardedVideo(std::uint64_t video) {
    if (IsRewardedVideoReady(video)) video_->stage = Stage::Starting;
}

void DesktopAdHost::ReleaseRewardedVideo(std::uint64_t video) {
    // A stale id leaves a newer video alone. Once released, the listener is not called again by
    // later updates.
    if (video_ && video_->listener && video_->id == video) video_.reset();
}

bool DesktopAdHost::videoPlaying() const {
    return video_ && video_->stage == Stage::Playing;
}

float DesktopAdHost::videoProgress() const {
    if (!videoPlaying()) return 0;
    // A zero-length video counts as complete, which also avoids dividing by zero. Otherwise 3
    // seconds of 15 give 0.2.
    if (video_->seconds <= 0) return 1;
    return std::min(1.0f, video_->elapsed / video_->seconds);
}

float DesktopAdHost::videoSecondsLeft() const {
    if (!videoPlaying()) return 0;
    return std::max(0.0f, video_->seconds - video_->elapsed);
}

// ---- Frame ----

void DesktopAdHost::Update(float realSeconds) {
    // Announced from the first update and not from the constructor, which gives the owner time to
    // connect a handler. Messages already queued go out before it.
    if (!announcedAvailability_) {
        announcedAvailability_ = true;
        Post("RewardedVideoAvailabilityChangedEvent", "true");
    }
    // Messages go first, so a video started by a handler already takes its first step in this same
    // frame.
    DeliverMessages();
    AdvanceVideo(realSeconds);
}

void DesktopAdHost::DeliverMessages() {
    // The game may call back into the host while handling one; those wait for the next frame.
    std::vector<Message> messages = std::exchange(outbox_, {});
    for (const Message& message : messages) {
        // With no handler connected the message is lost, because the outbox has already been
        // emptied.
        if (handler_) handler_(message.name, message.argument);
    }
}

void DesktopAdHost::AdvanceVideo(float realSeconds) {
    if (!video_) return;
    // Copied because a listener may release or replace the video during a notice, after which
    // video_ no longer describes this one.
    const std::uint64_t serial = video_->serial;
    RewardedVideoListener* listener = video_->listener;
    const std::uint64_t id = video_->id;
    switch (video_->stage) {
        case Stage::Loading:
            // Set before the notices so that the game can call PlayRewardedVideo from within
            // OnLoadSuccess.
            video_->stage = Stage::Ready;
            listener->OnServerSuccess(id);
            // Skipped when the first notice led the game to release or replace this video.
            if (Still(serial)) listener->OnLoadSuccess(id);
            return;
        case Stage::Ready:
            return;  // loaded, waiting for the game to play it
        case Stage::Starting:
            video_->stage = Stage::Playing;
            if (listener) listener->OnPlayStart(id);
            return;
        case Stage::Playing:
            // The frame that enters Playing adds no time; counting begins with the next update. A
            // length of 0 therefore ends on that update.
            video_->elapsed += realSeconds;
            if (video_->elapsed >= video_->seconds) FinishVideo();
            return;
    }
}

void DesktopAdHost::FinishVideo() {
    // The slot is emptied before anyone is told, so a handler or listener can start another video
    // at once without it being wiped afterwards. The copy supplies the id and listener. The
    // outcome setting is read now, at the end, unlike the length.
    const Video video = *video_;
    const RewardedVideoOutcome outcome = settings_.rewardedVideoOutcome;
    video_.reset();
    log_.Info(std::string("desktop host: stand-in video ended: ") + Settings::OutcomeName(outcome));
    if (!video.listener) {
        // Called directly instead of through Post: this frame's messages have already gone out, so
        // a queued one would wait for the next frame.
        if (handler_) handler_("CallbackAd", outcome == RewardedVideoOutcome::Complete ? "true" : "false");
        return;
    }
    if (outcome == RewardedVideoOutcome::Fail) {
        video.listener->OnPlayFailure(video.id, "the stand-in video was set to fail");
        return;
    }
    // OnPlayEnd marks a video watched to its end and comes before OnClosed. A video closed early
    // gets OnClosed alone, with false.
    if (outcome == RewardedVideoOutcome::Complete) video.listener->OnPlayEnd(video.id);
    video.listener->OnClosed(video.id, outcome == RewardedVideoOutcome::Complete);
}

}  // namespace fr
