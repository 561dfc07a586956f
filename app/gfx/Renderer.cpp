#include "app/gfx/Renderer.hpp"

#include <algorithm>

#include <epoxy/gl.h>

#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/PreviewCamera.hpp"
#include "app/gfx/RenderFxHost.hpp"
#include "app/platform/ResidentCode.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

namespace {

// The top of the road in the sky (the track builder lays it 200 units up).
constexpr float kSkyRoadY = 200.0f;
// Far parts smaller than about a pixel are left out of the race view (see BatchView), and a far
// rider's parts a little larger. Both at the window's size: a scene drawn smaller has larger pixels.
constexpr float kMinAngularRadius = 0.002f;
constexpr float kRiderAngularRadius = 0.0025f;
// Round solids smaller than about six pixels in radius (at the window's size) are drawn from the
// coarse meshes, whose facets are under a pixel there.
constexpr float kCoarseAngularRadius = 0.012f;
// A rider whose parts come nearer the lens than this is left out of the race view (the chase
// camera keeps the player's rider about six units away).
constexpr float kRiderClearance = 1.2f;

}  // namespace

bool Renderer::Init(std::string& error) {
    return InitWidgets(error) && InitScene(error);
}

bool Renderer::InitWidgets(std::string& error) {
    const bool ok = ui_.Init(error);
    // The driver, opened with the window, ran its compiler's start-up code all through that
    // library, and the interface's shaders another part; the scene's shaders need a third.
    ResidentCode::Release();
    return ok;
}

bool Renderer::InitScene(std::string& error) {
    const bool ok = scene_.Init(error);
    ResidentCode::Release();  // before WarmUp maps the parts that build the shaders' variants
    return ok;
}

void Renderer::DrawFrame(const FrameInput& f) {
    if (f.width <= 0 || f.height <= 0) return;
    if (!f.camera || !f.environment) {
        DrawWidgetsAlone(f);
        return;
    }
    const Camera& camera = *f.camera;
    const RenderEnvironment& env = *f.environment;
    BatchView view;
    const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
    view.frustum = ViewFrustum::FromMatrix(CameraMatrices::ViewProjection(camera, aspect));
    view.eye = camera.position;
    // Past the end of the fog everything is fog colour: no need to draw it.
    view.maxDistance = env.fog ? std::min(camera.farClip, std::max(env.fogEnd, 1.0f)) : camera.farClip;
    view.bend = CurvedWorld::From(env, camera);
    const float scale = std::clamp(env.renderScale, 0.1f, 1.0f);
    view.minAngularRadius = kMinAngularRadius / scale;
    view.riderAngularRadius = kRiderAngularRadius / scale;
    view.coarseAngularRadius = kCoarseAngularRadius;
    view.riderClearance = kRiderClearance;
    view.time = f.time;

    batches_.Clear();
    if (f.scene) InstanceBatcher::Collect(*f.scene, view, batches_, fx_);
    if (env.backdrop) InstanceBatcher::CollectBackdrop(*env.backdrop, view, batches_);
    InstanceBatcher::AddRiderShadows(batches_, kSkyRoadY);
    if (fx_) {
        fx_->SetEye(camera.position);
        fx_->Advance(f.seconds, batches_);
    }

    // Behind an opaque full-screen layer (a transition mask at full dark) the scene would be drawn
    // for nothing. The effects above still advanced; the next frame shown draws a fresh image.
    if (f.widgets && UiRenderer::CoversScreen(*f.widgets, f.width, f.height))
        scene_.Skip();
    else
        scene_.Draw(batches_, camera, env, view.bend, f.focus, f.width, f.height);
    if (f.widgets) {
        ui_.Draw(*f.widgets, f.width, f.height, f.images,
                 [&](const UiSceneView& preview) { DrawPreview(preview, env, f); });
    } else {
        ui_.Draw(DrawList{}, f.width, f.height);  // resets the count
    }
    scene_.EndFrame();
}

void Renderer::DrawWidgetsAlone(const FrameInput& f) {
    // No scene (the loading page): the widgets go over a black window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    batches_.Clear();
    const DrawList none;
    const RenderEnvironment light;
    ui_.Draw(f.widgets ? *f.widgets : none, f.width, f.height, f.images,
             [&](const UiSceneView& preview) { DrawPreview(preview, light, f); });
    scene_.EndFrame();
}

void Renderer::DrawPreview(const UiSceneView& preview, const RenderEnvironment& env, const FrameInput& f) {
    const PixelBox visible = PreviewCamera::Visible(preview, f.width, f.height);
    if (!preview.subject || visible.empty() || preview.rect.w < 1.0f || preview.rect.h < 1.0f) return;
    const Camera camera = PreviewCamera::Orbit(preview);
    BatchView view;
    const PixelBox box = PreviewCamera::ToGl(preview.rect, f.height);
    view.frustum = ViewFrustum::FromMatrix(
        CameraMatrices::ViewProjection(camera, static_cast<float>(box.w) / static_cast<float>(box.h)));
    view.eye = camera.position;
    view.maxDistance = camera.farClip;
    view.time = f.time;
    // Previews show the models as they are: no effects, no bend.
    previewBatches_.Clear();
    InstanceBatcher::Collect(*preview.subject, view, previewBatches_);
    scene_.DrawPreview(previewBatches_, camera, env, preview.ambient, box, visible, preview.clearBackground);
}

void Renderer::WarmUp(int width, int height, float renderScale, bool shadows) {
    // The rasteriser builds a shader anew for each new combination of state and texture kinds it
    // meets, which costs a frame of tens of milliseconds and maps megabytes more of the compiler:
    // every combination the game draws with is met here once.
    Camera camera;
    RenderEnvironment environment;
    environment.shadows = shadows ? ShadowMode::soft : ShadowMode::none;
    environment.renderScale = renderScale;  // the offscreen target at the size the game uses
    environment.skyGradient = true;         // every game scene has one
    batches_.Clear();
    for (int s = 0; s < kShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        batches_.Add(shape, Matrix4x4::TRS({0, 0, 5}, Quat::Identity(), Vec3::one), Color::white, false);
        batches_.Add(shape, Matrix4x4::TRS({0, 0, 5}, Quat::Identity(), Vec3::one),
                     Color::white.WithAlpha(0.5f), true);
    }
    // The high level (the one with shadows) draws the full sky; the others may draw the grid one.
    const bool gridSky[] = {true, false};
    for (const bool grid : gridSky) {
        if (grid && shadows) continue;
        environment.qualityLevel = grid ? 0 : 2;
        scene_.Draw(batches_, camera, environment, CurvedWorld(), Vec3::zero, std::max(1, width),
                    std::max(1, height));
    }
    WarmUpWidgets(width, height, camera, environment);
    glFinish();
    batches_.Clear();
    // The shaders are built: the compiler's code need not stay mapped.
    ResidentCode::Release();
}

void Renderer::WarmUpWidgets(int width, int height, const Camera& camera,
                             const RenderEnvironment& environment) {
    DrawList list;
    list.quads.push_back(UiQuad{});
    // Outlined text has a program of its own: warm it too, or the first outlined label pays.
    UiQuad text;
    text.texture = UiTexture::glyphAtlas;
    text.outlineColor = Color::black;
    text.outlineWidth = 1;
    list.quads.push_back(text);
    // And a model's preview amid the widgets, as a page shows one, in a box whose sides are not
    // powers of two, like the pages' boxes (such images take shaders of their own).
    UiSceneView view;
    view.rect = {0, 0, 130, 130};
    view.clip = view.rect;
    view.quadIndex = 1;
    list.views.push_back(view);
    const PixelBox box{0, 0, 130, 130};
    ui_.Draw(list, std::max(1, width), std::max(1, height), nullptr, [&](const UiSceneView&) {
        scene_.DrawPreview(batches_, camera, environment, Color::white, box, box, true);
    });
}

CapturedImage Renderer::Capture(int width, int height) {
    CapturedImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    ImageCapture::FlipRows(image.rgba, width, height, 4);
    // The window is opaque whatever the scene's alpha said.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

std::string Renderer::DeviceName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace fr
