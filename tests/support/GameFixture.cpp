/*
 * Builds a headless Game from the fixture's fields, drives it by ticks and by pointer input on its
 * canvas, and keeps the names of the hub events it raises. StartGame or Restart has to run before
 * the helpers that step, search or touch the game. Fields changed while a game runs take effect at
 * the next build.
 */
#include "support/GameFixture.hpp"

#include <atomic>
#include <chrono>
#include <system_error>

#include "game/frontend/PageStack.hpp"
#include "ui/Canvas.hpp"

namespace fr::test {

std::filesystem::path SourceAssets() {
    return std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
}

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The stamp makes a clash between test processes unlikely; the counter separates folders made
    // in one process even at the same clock reading.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("flipride-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Game& GameFixture::StartGame() {
    // The old Game is destroyed before the new one exists, so the two never share the data folder;
    // clearing afterwards also drops events raised during its destruction.
    game_.reset();
    raised_.clear();
    GameOptions options;
    options.assetsDir = assets;
    options.dataDir = dataFolder.path();
    options.seed = seed;
    options.now = now;
    options.utcOffsetMinutes = 0;
    options.deviceLanguage = deviceLanguage;
    options.captureLog = true;
    options.echoLevel = LogLevel::Error;
    // Copied into the factory, so later changes to storedValues do not reach it.
    const PrefsStore::Values values = storedValues;
    options.openStore = [values](Log& log) -> std::unique_ptr<PrefsStore> {
        return std::make_unique<MemoryPrefsStore>(&log, values);
    };
    // Runs after the defaults, so a test can replace any of them, the store included.
    if (configure) configure(options);
    game_ = std::make_unique<Game>(std::move(options));
    RecordEvents();
    return *game_;
}

Game& GameFixture::Restart() {
    // With no game running, storedValues stays as the test left it.
    if (game_) {
        game_->prefs().Commit();
        storedValues = game_->prefs().Snapshot();
    }
    return StartGame();
}

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) game_->Tick();
}

void GameFixture::StepSeconds(float seconds) {
    // Rounds to the nearest tick at 60 a second: 0.99 s is 59.4 and gives 59.
    Step(static_cast<int>(seconds * 60.0f + 0.5f));
}

Widget* GameFixture::Find(std::string_view page, std::string_view path) {
    std::string full(page);
    if (!path.empty()) full += "/" + std::string(path);
    return game_->canvas().Find(full);
}

bool GameFixture::Tap(std::string_view page, std::string_view path) {
    Canvas& canvas = game_->canvas();
    canvas.Layout();
    Widget* w = Find(page, path);
    if (!w || !w->activeInHierarchy()) return false;
    const UiRect r = w->screenRect();
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    Widget* hit = canvas.HitTest(centre);
    // A hit on a child counts, such as a label on its button. It is worked out before the press,
    // whose handlers may change the page.
    const bool landed = hit && (hit == w || hit->IsChildOf(*w));
    canvas.PointerDown(centre);
    canvas.PointerUp(centre);
    return landed;
}

bool GameFixture::Shown(std::string_view page, std::string_view path) {
    if (!game_->pageStack().IsOpen(page)) return false;
    const Widget* w = Find(page, path);
    return w && w->activeInHierarchy();
}

Page* GameFixture::OpenPage(std::string_view name) {
    return game_->pageStack().Open(name, PageOptions{});
}

void GameFixture::Drag(Vec2 from, Vec2 to, int steps) {
    Canvas& canvas = game_->canvas();
    canvas.Layout();
    canvas.PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // Ends at exactly 1, so the last move reaches `to` before the release.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        canvas.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    canvas.PointerUp(to);
}

void GameFixture::RecordEvents() {
    EventManager& hub = game_->events();
    hub.DailyRefresh.Add([this] { raised_.push_back("DailyRefresh"); });
    hub.CompleteGame.Add([this](const CompetitionRecord&) { raised_.push_back("CompleteGame"); });
    hub.BuyItem.Add([this](int) { raised_.push_back("BuyItem"); });
    hub.LookAD.Add([this] { raised_.push_back("LookAD"); });
    hub.StaminaChanged.Add([this] { raised_.push_back("StaminaChanged"); });
    hub.UIReturnToMain.Add([this] { raised_.push_back("UIReturnToMain"); });
}

}  // namespace fr::test
