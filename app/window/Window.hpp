#pragma once
// The desktop window: a resizable GLFW window with an OpenGL 3.3 core context. The mouse (and a
// touch screen, which GLFW reports as the mouse) is the finger; typed characters and backspace go
// to whoever listens (the widget toolkit's input fields); focus changes are reported so the game
// can save when the player switches away.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Vec2.hpp"

struct GLFWwindow;

namespace fr {

class ManualPointer;

struct WindowOptions {
    int width = 540;  // portrait, like a phone
    int height = 960;
    bool vsync = true;
    // A depth buffer of the window's own. Without one every 3D picture is drawn offscreen and put
    // on the window, which a software rasteriser does fastest; with one a scene drawn at the
    // window's size goes straight to it and saves that copy.
    bool depth = false;
    std::string title = "Flipride";
};

// A press, drag or release of the left button (or a touch), as it happens.
enum class TouchPhase { down, move, up };

struct WindowCallbacks {
    std::function<void(bool hasFocus)> focus;
    // Every pointer event, in framebuffer pixels (top-left origin): the widget tree sees even a
    // click that presses and releases between two frames.
    std::function<void(TouchPhase phase, Vec2 pixels)> touch;
    std::function<void(uint32_t codepoint)> character;
    std::function<void()> backspace;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with the reason) when there is no display or no OpenGL 3.3 context.
    bool Open(const WindowOptions& options, std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // The finger the mouse drives; its screen size follows the window.
    void AttachPointer(ManualPointer* pointer);
    void SetCallbacks(WindowCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    void PollEvents();
    bool ShouldClose() const;
    void RequestClose();
    void SwapBuffers();
    // Both development-wipe keys (Left Shift and D) are down.
    bool WipeKeysHeld() const;

    // Kept from the window's size callbacks: asking the display server each time is a round trip.
    int framebufferWidth() const { return framebuffer_[0]; }
    int framebufferHeight() const { return framebuffer_[1]; }

  private:
    static Window* From(GLFWwindow* window);
    void OnCursor(double x, double y);
    void OnButton(int button, int action);
    void OnKey(int key, int action);
    void UpdatePointerScreen();
    // Cursor position in window coordinates -> framebuffer pixels.
    Vec2 ToPixels(double x, double y) const;

    void ReadSizes();

    GLFWwindow* window_ = nullptr;
    int size_[2] = {0, 0};         // screen coordinates
    int framebuffer_[2] = {0, 0};  // pixels
    bool glfwReady_ = false;
    ManualPointer* pointer_ = nullptr;
    WindowCallbacks callbacks_;
};

}  // namespace fr
