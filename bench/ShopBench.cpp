// Opening the shop page: the five lists built from every catalogue item (a cell each, in pages of
// eight), red dots evaluated, and the worn bike and rider loaded into the 3D preview, then laid out
// once as the first frame does. Target: at most 30 ms per opening on the release build, so the
// shop opens within two frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/Game.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/shop/ShopFeature.hpp"
#include "game/shop/ShopPage.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "flipride-bench-shop";
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_OpenShopPage(benchmark::State& state) {
    fr::GameOptions options;
    options.assetsDir = FLIPRIDE_SOURCE_ASSETS;
    options.dataDir = BenchFolder();
    options.seed = 1;
    options.echoLevel = fr::LogLevel::Error;
    fr::Game game(std::move(options));
    game.data().isNoviceGuide = 0;
    game.BuildMainScene();
    std::unique_ptr<fr::ShopFeature> own;
    fr::ShopPage* page = game.pageStack().Get<fr::ShopPage>(fr::PageRoutes::kShop);
    if (!page) {
        own = std::make_unique<fr::ShopFeature>(
            fr::ShopFeature::Services{game.log(), game.clock(), game.events(), game.data(), game.config(),
                                      game.sdk(), game.analytics(), game.resources()},
            fr::PageServices{game.log(), game.canvas(), *game.uiPages(), game.scheduler(), game.tweens(),
                             game.events()},
            game.pageStack());
        page = own->page();
    }
    page->Build();
    for (auto _ : state) {
        game.routes().OpenShopPage(0);
        game.canvas().Layout();
        benchmark::DoNotOptimize(page->shownItemCount());
        state.PauseTiming();
        game.pageStack().Close(*page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenShopPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
