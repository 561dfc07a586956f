#pragma once
// One rendered frame: walk the scene into instance batches (with the effects), draw them, draw
// the widgets on top; and read the finished frame back for screenshots.
#include <string>

#include "app/gfx/ImageCapture.hpp"
#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/SceneRenderer.hpp"
#include "app/gfx/UiRenderer.hpp"

namespace fr {

class ImageCache;
class Node;
class RenderFxHost;
struct Camera;
struct RenderEnvironment;
struct DrawList;
struct UiSceneView;

struct FrameInput {
    const Node* scene = nullptr;
    const Camera* camera = nullptr;
    const RenderEnvironment* environment = nullptr;
    const DrawList* widgets = nullptr;  // none: no widgets this frame
    ImageCache* images = nullptr;       // runtime pictures; none: they draw as the placeholder
    Vec3 focus;                         // the player: the shadows are sharpest around it
    float seconds = 0.0f;               // real time since the last rendered frame
    float time = 0.0f;                  // real time since start
    int width = 0;                      // framebuffer size in pixels
    int height = 0;
};

class Renderer {
  public:
    // `fx` may be null (no effects drawn).
    explicit Renderer(RenderFxHost* fx) : fx_(fx) {}

    // Compiles the shaders and builds the meshes; needs a current GL 3.3 context.
    bool Init(std::string& error);
    // Init in two halves, so that a loading page can show before the scene's shaders are built:
    // widgets alone draw with only the interface half ready.
    bool InitWidgets(std::string& error);
    bool InitScene(std::string& error);
    // Without a camera or an environment only the widgets are drawn, over black.
    void DrawFrame(const FrameInput& frame);
    // Draws one of each shape out of sight so the driver prepares its shaders now, while the
    // game is still loading, rather than in the first frame the player sees. The shadow pass is
    // prepared only for a level that draws shadows: its depth map is large.
    void WarmUp(int width, int height, float renderScale = 1.0f, bool shadows = true);
    // Draw calls of the last frame (scene and widgets).
    int drawCalls() const { return scene_.drawCalls() + ui_.drawCalls(); }
    const RenderBatches& batches() const { return batches_; }
    UiRenderer& widgets() { return ui_; }
    // The back buffer as it will be shown, top row first.
    static CapturedImage Capture(int width, int height);
    // The OpenGL renderer string of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)").
    static std::string DeviceName();

  private:
    void DrawWidgetsAlone(const FrameInput& frame);
    // The widgets' part of WarmUp, with a model's preview among them.
    void WarmUpWidgets(int width, int height, const Camera& camera, const RenderEnvironment& environment);
    // One widget's 3D preview, lit by `environment`'s light.
    void DrawPreview(const UiSceneView& preview, const RenderEnvironment& environment,
                     const FrameInput& frame);

    RenderFxHost* fx_;
    SceneRenderer scene_;
    UiRenderer ui_;
    RenderBatches batches_;
    RenderBatches previewBatches_;
};

}  // namespace fr
