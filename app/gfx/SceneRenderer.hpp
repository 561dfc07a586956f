#pragma once
// Draws the batched scene: one instanced call per shape for the solid primitives, the sky over the
// pixels they left (on the low level a grid coloured at its corners), then the blob shadows and the
// see-through ones blended on top; with soft shadows a depth pass from
// the main light first, of the small solids near the player only (the road and the backdrop
// receive shadows but cast none, so the map stays mostly empty and cheap to fill). The
// scene goes into an offscreen image at the scene look's render scale and is stretched onto the
// window, so low-end settings shade fewer pixels; the widgets' previews go through an image of their
// own, so the window needs no depth buffer.
#include <array>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/gfx/CurvedWorld.hpp"
#include "app/gfx/GlProgram.hpp"
#include "app/gfx/ImagePass.hpp"
#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/OffscreenTarget.hpp"
#include "app/gfx/PreviewCamera.hpp"
#include "app/gfx/PrimitiveMesh.hpp"
#include "engine/math/Matrix4x4.hpp"

namespace fr {

struct Camera;
struct RenderEnvironment;

class SceneRenderer {
  public:
    static constexpr int kShadowMapSize = 512;
    // Half the width of the square around the player the shadows cover, world units.
    static constexpr float kShadowHalfExtent = 22.0f;
    // Solids larger than this (radius, world units) cast no shadow: road tiles, verges, scenery.
    static constexpr float kMaxCasterRadius = 6.0f;

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Renders into an offscreen image and puts the scene onto the window framebuffer of
    // `windowWidth` x `windowHeight` (straight there when the window has depth and the scene is at
    // its size). `shadowFocus` is the centre of the shadowed area.
    void Draw(const RenderBatches& batches, const Camera& camera, const RenderEnvironment& environment,
              const CurvedWorld& bend, Vec3 shadowFocus, int windowWidth, int windowHeight);
    // A widget's 3D preview onto the window framebuffer: `batches` seen through `camera` in the
    // window box `viewport`, clipped to `scissor`, drawn offscreen with its own depth and laid over
    // the widgets below it, lit by the environment's light with `ambient`, no fog, bend or shadows. With
    // `clearBackground` the box is first filled with the camera's background. Adds to drawCalls().
    void DrawPreview(const RenderBatches& batches, const Camera& camera, const RenderEnvironment& environment,
                     Color ambient, const PixelBox& viewport, const PixelBox& scissor, bool clearBackground);
    int drawCalls() const { return drawCalls_; }
    // A frame whose scene is hidden: nothing is drawn, and the next frame shows a fresh image
    // rather than the one from before.
    void Skip() { drawCalls_ = 0; }
    // Once per frame: the previews' image is let go after a while without previews (a race shows
    // none), so it holds no memory while it is not needed.
    void EndFrame();

  private:
    struct LitLook {
        Matrix4x4 viewProjection;
        Matrix4x4 lightViewProjection;
        Vec3 eye;
        Color ambient;
        bool fog = false;
        bool shadows = false;
    };

    struct ShapeMesh {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        // One instance buffer (and vertex array) per list: solid, see-through, shadow casters.
        std::array<GLuint, 3> vao{};
        std::array<GLuint, 3> instances{};
        std::array<size_t, 3> capacity{};
    };

    void BuildMesh(ShapeMesh& mesh, const std::vector<MeshVertex>& triangles);
    bool EnsureSkyGrid();
    void BuildSkyGrid();
    void Upload(ShapeMesh& mesh, int list, const std::vector<InstanceData>& data);
    // The scene image, `width` x `height`, onto the window's framebuffer.
    void PutOnWindow(int width, int height, int windowWidth, int windowHeight);
    // Whether the window's own framebuffer has a depth buffer (the window may be opened without one).
    static bool WindowHasDepth();
    bool EnsureShadowMap();
    Matrix4x4 LightViewProjection(const RenderEnvironment& environment, Vec3 focus) const;
    void SetBend(const GlProgram& program, const CurvedWorld& bend) const;
    void ShadowPass(const Matrix4x4& lightViewProjection, const CurvedWorld& bend);
    // The small solids within the shadowed square around `focus`, into the caster list; false when
    // there are none.
    bool GatherCasters(const RenderBatches& batches, Vec3 focus);
    void DrawSky(const Camera& camera, const RenderEnvironment& environment, float aspect);
    void DrawLists(const RenderBatches& batches, int list);
    void DrawInstanced(const ShapeMesh& mesh, int list, size_t count);
    void UploadAll(const RenderBatches& batches);
    void UseLit(const LitLook& look, const RenderEnvironment& environment, const CurvedWorld& bend);
    // Solids, then the see-through ones blended over them without writing depth.
    void DrawLitLists(const RenderBatches& batches);
    void DrawSeeThrough(const RenderBatches& batches);

    GlProgram lit_, litShadowed_, shadow_, sky_, skyGrid_;
    const GlProgram* litInUse_ = &lit_;
    GLuint skyVao_ = 0, skyVertices_ = 0;
    // The low level's sky: cells small enough that the halo round the sun still looks round.
    static constexpr int kSkyGridColumns = 8, kSkyGridRows = 16;
    GLuint skyGridVao_ = 0, skyGridVertices_ = 0, skyGridIndices_ = 0;
    GLsizei skyGridIndexCount_ = 0;
    bool skyGridFailed_ = false;
    std::array<std::vector<InstanceData>, kShapeCount> casters_;
    std::array<ShapeMesh, kShapeCount> meshes_{};
    // The round shapes' coarse meshes, for the far solids (the others stay unbuilt and unused).
    std::array<ShapeMesh, kShapeCount> coarseMeshes_{};
    ShapeMesh shadowDisc_;  // the blob shadows, drawn from their own list
    // The scene, into the two images in turn: the window shows the one finished last frame, so
    // the rasteriser's threads draw this frame's scene while the interface goes on top of that
    // one, instead of the frame waiting for the scene half way through. The picture is one frame
    // behind the interface, as a graphics card's queued frame would be. Only one of them is drawn
    // into at a time, so they share the first one's depth buffer.
    OffscreenTarget targets_[2] = {OffscreenTarget(), OffscreenTarget(&targets_[0])};
    // Frame numbers wrap around harmlessly: only "drawn in the frame before" is ever asked.
    unsigned drawnAt_[2] = {~0u - 1, ~0u - 1};  // the frame each image was drawn in
    unsigned frame_ = 0;
    int current_ = 0;
    OffscreenTarget preview_;  // the widgets' 3D previews, one after another
    ImagePass image_;
    bool windowHasDepth_ = false;
    int framesWithoutPreview_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int drawCalls_ = 0;
};

}  // namespace fr
