// The window's finger reaches the widget tree: positions converted to canvas pixels, a press and
// release on a button clicks it, a drag that leaves it does not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/window/CanvasPointer.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

TEST(CanvasPointer, FingerPositionsBecomeTopLeftCanvasPixels) {
    struct Case {
        Vec2 finger, fingerScreen, canvasScreen, expected;
    };
    for (const Case& c : {Case{{0, 0}, {1080, 1920}, {540, 960}, {0, 960}},
                          Case{{1080, 1920}, {1080, 1920}, {540, 960}, {540, 0}},
                          Case{{540, 480}, {1080, 1920}, {540, 960}, {270, 720}},
                          Case{{10, 10}, {0, 0}, {100, 100}, {10, 90}}}) {
        const Vec2 at = CanvasPointer::ToCanvas(c.finger, c.fingerScreen, c.canvasScreen);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

TEST(CanvasPointer, PressAndReleaseOnAButtonClicksIt) {
    Log log;
    log.SetCapture(true);
    Canvas canvas(log);
    const Vec2 screen{540, 960};
    canvas.SetScreenSize(screen);
    const auto page = nlohmann::json::parse(R"({"name": "StartUI", "rect": {"anchor": "stretch"},
        "children": [{"name": "StartBtn", "rect": {"pos": [0, 0], "size": [400, 200]},
                      "image": {"color": "#ff0000"}, "button": {}}]})");
    canvas.AddPage(UiPages::Build(page, "test", log));
    int clicks = 0;
    canvas.Find("StartUI/StartBtn")->button()->onClick = [&] { ++clicks; };

    ManualPointer finger(Vec2{1080, 1920});
    CanvasPointer pointer;
    const auto frame = [&] { pointer.Update(finger, canvas, screen); };
    finger.Press({540, 960});  // the middle of the screen, on the button
    frame();
    finger.Release();
    frame();
    EXPECT_EQ(clicks, 1);

    finger.Press({540, 960});
    frame();
    finger.Move({540, 1900});  // dragged off the button before letting go
    frame();
    finger.Release();
    frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fr::test
