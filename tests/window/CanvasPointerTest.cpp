// The window's pointer events reach the widget tree: a press and release on a button clicks it,
// even between two frames; a drag that leaves it does not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/window/CanvasPointer.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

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

    CanvasPointer pointer(canvas);
    const Vec2 onButton{270, 480}, offButton{270, 900};
    pointer.OnTouch(TouchPhase::down, onButton);  // a quick click: both between two frames
    pointer.OnTouch(TouchPhase::up, onButton);
    EXPECT_EQ(clicks, 1);

    pointer.OnTouch(TouchPhase::down, onButton);
    pointer.OnTouch(TouchPhase::move, offButton);  // dragged off the button before letting go
    pointer.OnTouch(TouchPhase::up, offButton);
    EXPECT_EQ(clicks, 1);

    pointer.OnTouch(TouchPhase::move, onButton);  // hovering and a stray release press nothing
    pointer.OnTouch(TouchPhase::up, onButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fr::test
