/*
 * Wraps one GLFW window and routes its events to the attached pointer and the callbacks. GLFW
 * calls plain functions, which find the object through the window's user pointer and pass the
 * event to a member. PollEvents delivers the input, and cached window and framebuffer sizes
 * convert each position into the units its receiver expects.
 */
#include "app/window/Window.hpp"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/window/PointerMapping.hpp"
#include "engine/input/PointerSource.hpp"

namespace fr {
namespace {

std::string LastGlfwError(const char* fallback) {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : fallback;
}

}  // namespace

// The window goes before the library. GLFW is also shut down when initialisation worked but
// creating the window failed.
Window::~Window() {
    if (window_) glfwDestroyWindow(window_);
    if (glfwReady_) glfwTerminate();
}

Window* Window::From(GLFWwindow* window) {
    return static_cast<Window*>(glfwGetWindowUserPointer(window));
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    if (!glfwInit()) {
        error = LastGlfwError("the windowing system could not be initialised");
        return false;
    }
    glfwReady_ = true;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants a 3.3 context only when it is core profile and forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, options.depth ? 24 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!window_) {
        error = LastGlfwError("no window with an OpenGL 3.3 core context could be created");
        return false;
    }
    glfwMakeContextCurrent(window_);
    // The swap interval belongs to the current context, so the context is made current first.
    glfwSwapInterval(options.vsync ? 1 : 0);
    // Set before the callbacks, since each of them dereferences it. The object's address has to
    // stay the same while the window lives.
    glfwSetWindowUserPointer(window_, this);
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { From(w)->OnCursor(x, y); });
    glfwSetMouseButtonCallback(
        window_, [](GLFWwindow* w, int button, int action, int) { From(w)->OnButton(button, action); });
    glfwSetKeyCallback(window_,
                       [](GLFWwindow* w, int key, int, int action, int) { From(w)->OnKey(key, action); });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int codepoint) {
        if (Window* self = From(w); self->callbacks_.character) self->callbacks_.character(codepoint);
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        if (Window* self = From(w); self->callbacks_.focus) self->callbacks_.focus(focused == GLFW_TRUE);
    });
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int, int) {
        From(w)->ReadSizes();
        From(w)->UpdatePointerScreen();
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { From(w)->ReadSizes(); });
    // The size callbacks report changes only, so the starting sizes are read here.
    ReadSizes();
    return true;
}

// The pointer is not owned and must outlive its use here; null detaches it. It learns the screen
// size at once if the window is open, otherwise at the next resize.
void Window::AttachPointer(ManualPointer* pointer) {
    pointer_ = pointer;
    UpdatePointerScreen();
}

void Window::ReadSizes() {
    glfwGetWindowSize(window_, &size_[0], &size_[1]);
    glfwGetFramebufferSize(window_, &framebuffer_[0], &framebuffer_[1]);
}

void Window::UpdatePointerScreen() {
    if (!pointer_ || !window_) return;
    pointer_->SetScreenSize(PointerMapping::ScreenSize(size_[0], size_[1]));
}

// A 540-wide window with a 1080-wide framebuffer scales x by 2, so 100 becomes 200. A zero window
// size falls back to a scale of 1 instead of dividing by zero.
Vec2 Window::ToPixels(double x, double y) const {
    const int w = size_[0], h = size_[1];
    const double sx = w > 0 ? static_cast<double>(framebufferWidth()) / w : 1.0;
    const double sy = h > 0 ? static_cast<double>(framebufferHeight()) / h : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

// The touch callback gets framebuffer pixels from the top left, the pointer gets reference-screen
// units from the bottom left.
void Window::OnCursor(double x, double y) {
    if (callbacks_.touch) callbacks_.touch(TouchPhase::move, ToPixels(x, y));
    if (!pointer_) return;
    pointer_->Move(PointerMapping::ToFinger(x, y, size_[0], size_[1]));
}

void Window::OnButton(int button, int action) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    // The button event carries no position, so the cursor is asked for it.
    glfwGetCursorPos(window_, &x, &y);
    if (callbacks_.touch)
        callbacks_.touch(action == GLFW_RELEASE ? TouchPhase::up : TouchPhase::down, ToPixels(x, y));
    if (!pointer_) return;
    if (action == GLFW_RELEASE) {
        pointer_->Release();
        return;
    }
    pointer_->Press(PointerMapping::ToFinger(x, y, size_[0], size_[1]));
}

void Window::OnKey(int key, int action) {
    // Presses and key repeats both pass, so holding backspace keeps deleting.
    if (action == GLFW_RELEASE) return;
    if (key == GLFW_KEY_ESCAPE) RequestClose();
    if (key == GLFW_KEY_BACKSPACE && callbacks_.backspace) callbacks_.backspace();
}

void Window::PollEvents() {
    glfwPollEvents();
}

bool Window::ShouldClose() const {
    // A window that was never opened counts as closed, which ends a loop that waits on this.
    return !window_ || glfwWindowShouldClose(window_);
}

void Window::RequestClose() {
    if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::SwapBuffers() {
    if (window_) glfwSwapBuffers(window_);
}

// Reads the key states GLFW last saw, so events must have been polled for a new press to show.
bool Window::WipeKeysHeld() const {
    return window_ && glfwGetKey(window_, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS &&
           glfwGetKey(window_, GLFW_KEY_D) == GLFW_PRESS;
}

}  // namespace fr
