// One frame of the widget toolkit on a busy page: about 200 widgets (a 16-row table of buttons with
// labels and icons, a header, a HUD strip with bars), laid out and turned into a draw list.
// Target: well under 1 ms per frame, so the widget tree never costs the game a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/render/DrawList.hpp"
#include "ui/text/Font.hpp"

namespace {

using namespace fr;

// Returns the new child, so a call can be chained with AddImage() or nested inside Label().
Widget& Add(Widget& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Widget& w = parent.AddChild(name);
    w.rect.anchorMin = anchorMin;
    w.rect.anchorMax = anchorMax;
    w.rect.anchoredPosition = pos;
    w.rect.sizeDelta = size;
    return w;
}

void Label(Widget& w, const std::string& text, float size) {
    Text& t = w.AddText();
    t.text = text;
    t.fontSize = size;
}

// Builds the tree detached from any canvas. The root, background, header and title make 4 widgets,
// the counters 6, the list and its content 2, the sixteen rows 10 each, and the HUD with its bars
// 13: 185 in all.
std::unique_ptr<Widget> BusyPage() {
    auto page = std::make_unique<Widget>("Shop");
    page->rect.Stretch();
    Add(*page, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddImage().color = Color::FromBytes(16, 26, 51);
    Widget& header = Add(*page, "Header", {0, 1}, {1, 1}, {0, -90}, {0, 180});
    header.AddImage().color = Color::FromBytes(27, 47, 92);
    // The size tag and the Chinese characters make the text code handle markup and glyphs beyond
    // Latin.
    Label(Add(header, "Title", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "<size=72>Shop</size> 商店", 56);
    for (int i = 0; i < 3; ++i) {
        Widget& counter = Add(header, "Counter" + std::to_string(i), {0, 0.5f}, {0, 0.5f},
                              {160.0f + 300 * i, 0}, {260, 80});
        counter.AddImage().color = Color::FromBytes(10, 16, 36);
        Label(Add(counter, "Value", {0, 0}, {1, 1}, {0, 0}, {0, 0}), std::to_string(12345 * (i + 1)), 40);
    }
    Widget& list = Add(*page, "List", {0, 0}, {1, 1}, {0, -40}, {-80, -400});
    list.AddMask();
    // This name must match the child added next; the benchmark loop also finds that child by the
    // path "List/Content".
    list.AddScrollView().content = "Content";
    // Sixteen rows at a pitch of 150 need a height of 2400. Row 0 sits at -75 and row 15 at -2325,
    // and a row height of 140 leaves a gap of 10.
    Widget& content = Add(list, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 16 * 150.0f});
    content.rect.pivot = {0.5f, 1};
    for (int r = 0; r < 16; ++r) {
        Widget& row =
            Add(content, "Row" + std::to_string(r), {0, 1}, {1, 1}, {0, -150.0f * r - 75}, {0, 140});
        row.AddImage().color = Color::FromBytes(36, 54, 95);
        // Five sprite names are shared by the sixteen rows, so icons repeat down the list.
        Add(row, "Icon", {0, 0.5f}, {0, 0.5f}, {80, 0}, {110, 110}).AddImage().sprite =
            "icon_" + std::to_string(r % 5);
        Label(Add(row, "Name", {0, 0}, {1, 1}, {60, 20}, {-300, -60}), "Bike model " + std::to_string(r), 40);
        Label(Add(row, "Price", {0, 0}, {1, 1}, {60, -30}, {-300, -80}),
              "<color=#fca311>" + std::to_string(500 * r) + "</color> coins", 32);
        Widget& buy = Add(row, "BuyBtn", {1, 0.5f}, {1, 0.5f}, {-130, 0}, {220, 100});
        buy.AddImage().color = Color::FromBytes(47, 178, 76);
        buy.AddButton();
        Label(Add(buy, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "BUY", 40);
        Widget& stars = Add(row, "Stars", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 0}, {200, 40});
        // Offsets 30, 100 and 170 fit three 40-wide stars into the 200-wide strip.
        for (int s = 0; s < 3; ++s)
            Add(stars, "Star" + std::to_string(s), {0, 0.5f}, {0, 0.5f}, {30.0f + 70 * s, 0}, {40, 40})
                .AddImage();
    }
    Widget& hud = Add(*page, "Hud", {0, 0}, {1, 0}, {0, 120}, {0, 200});
    // Bars sit at 20, 50 and so on up to 170, within the strip's height of 200.
    for (int b = 0; b < 6; ++b) {
        Widget& bar = Add(hud, "Bar" + std::to_string(b), {0, 0}, {1, 0}, {0, 20.0f + 30 * b}, {-100, 20});
        bar.AddImage().color = Color::FromBytes(38, 43, 61);
        Image& fill = Add(bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddImage();
        fill.fillHorizontal = true;
        // Fills run from 0 for the first bar to 0.75 for the last, so empty and partly filled bars
        // are both drawn.
        fill.fillAmount = 0.15f * b;
    }
    return page;
}

// Counts the widget itself and, by recursion, everything below it.
int CountWidgets(const Widget& w) {
    int n = 1;
    for (const auto& child : w.children()) n += CountWidgets(*child);
    return n;
}

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    Log log;
    Font font(log);
    font.LoadFromList(std::string(FLIPRIDE_SOURCE_ASSETS) + "/ui/fonts.json", FLIPRIDE_SOURCE_ASSETS);
    // The canvas is given a pointer to the font, so the font is declared first and destroyed after
    // it.
    Canvas canvas(log, &font);
    canvas.SetScreenSize({1080, 2340});
    // Ownership moves into the canvas; the raw pointer is kept for scrolling and counting.
    Widget* page = canvas.AddPage(BusyPage());
    DrawList list;
    canvas.BuildDrawList(list);  // first frame rasterises the glyphs
    float scroll = 0;
    for (auto _ : state) {
        // Scroll a little every frame so the layout really changes.
        scroll = scroll > 600 ? 0 : scroll + 3;
        // The offset climbs in steps of 3 up to 603, then starts again from 0, so it differs from
        // the previous frame's.
        page->Find("List/Content")->rect.anchoredPosition.y = scroll;
        canvas.BuildDrawList(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["widgets"] = CountWidgets(*page);
    state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
