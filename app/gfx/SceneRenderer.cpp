/*
 * Turns batched instance data into instanced OpenGL draws. Init builds programs and static meshes
 * once; Draw then uploads the batches, renders a depth map of nearby casters when shadows apply,
 * and draws solids, sky and see-through instances in that order, either straight to the window or
 * through one of two alternating images. DrawPreview reuses the same meshes and instance buffers,
 * so it belongs after Draw or Skip, whose draw count it adds to. EndFrame closes the frame: its
 * counter tells PutOnWindow whether the other image is exactly one frame old.
 */
#include "app/gfx/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/PrimitiveMesh.hpp"
#include "app/gfx/Shaders.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"

namespace fr {
namespace {

// These values index the vao, instances and capacity arrays of ShapeMesh, so kLists must stay
// equal to the size of those arrays.
constexpr int kSolid = 0;
constexpr int kSeeThrough = 1;
constexpr int kCasters = 2;
constexpr int kLists = 3;

// Half the diagonal of a unit cube under the model matrix, taken from its three axis columns
// without the translation. Scales of 2, 3 and 6 give 0.5 * sqrt(4 + 9 + 36) = 3.5. GatherCasters
// compares this with kMaxCasterRadius.
float InstanceRadius(const InstanceData& d) {
    const float* m = d.model;
    return 0.5f * std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[4] * m[4] + m[5] * m[5] +
                            m[6] * m[6] + m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
}

// Records the per-instance inputs in the bound vertex array, reading from whichever buffer is
// bound to GL_ARRAY_BUFFER at the time, so both must be bound first. The offsets fix the layout of
// InstanceData: 16 matrix floats, four more floats, then one.
void InstanceAttributes() {
    const GLsizei stride = sizeof(InstanceData);
    // A matrix input takes one attribute location per column, so the model matrix fills locations
    // 2 to 5, at byte offsets 0, 16, 32 and 48.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(column * 4 * sizeof(float)));
        // A divisor of 1 advances the input once per instance; with the default 0 it would advance
        // with each vertex.
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(16 * sizeof(float)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(20 * sizeof(float)));
    glVertexAttribDivisor(7, 1);
}

}  // namespace

// The GL context must still be current here. Deleting the name 0 does nothing in GL, so meshes
// that Init never reached can go through the same release.
SceneRenderer::~SceneRenderer() {
    auto release = [](ShapeMesh& m) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteBuffers(kLists, m.instances.data());
        glDeleteVertexArrays(kLists, m.vao.data());
    };
    for (ShapeMesh& m : meshes_) release(m);
    for (ShapeMesh& m : coarseMeshes_)
        if (m.vertices) release(m);
    release(shadowDisc_);
    if (skyVertices_) glDeleteBuffers(1, &skyVertices_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyGridVertices_) glDeleteBuffers(1, &skyGridVertices_);
    if (skyGridIndices_) glDeleteBuffers(1, &skyGridIndices_);
    if (skyGridVao_) glDeleteVertexArrays(1, &skyGridVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
}

bool SceneRenderer::Init(std::string& error) {
    // The lit and shadow vertex shaders get the same bend code and instance inputs, so a caster is
    // bent in the depth map just as it is on screen.
    const std::string common = std::string(shaders::kBendFunction) + shaders::kInstanceInputs;
    if (!lit_.Build("lit", common + shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    // The lit source is compiled twice, and the define separates the two programs. UseLit picks
    // one for each pass, so a pass without shadows needs no shadow map bound.
    const std::string shadowed = "#define SHADOWS 1\n";
    if (!litShadowed_.Build("lit with shadows", shadowed + common + shaders::kLitVertex,
                            shadowed + shaders::kLitFragment, error))
        return false;
    if (!shadow_.Build("shadow", common + shaders::kShadowVertex, shaders::kShadowFragment, error))
        return false;
    if (!sky_.Build("sky", shaders::kSkyVertex, std::string(shaders::kSkyColor) + shaders::kSkyFragment,
                    error))
        return false;
    // One triangle that covers the screen, wound clockwise like the meshes (the back faces are culled).
    const float corners[] = {-1.0f, -1.0f, -1.0f, 3.0f, 3.0f, -1.0f};
    // The corners (-1,-1), (-1,3) and (3,-1) make a triangle whose long edge passes through (1,1),
    // so the whole -1 to 1 square is covered without a seam.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVertices_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    if (!image_.Init(error)) return false;
    // Asked once and kept: Draw uses the answer to decide whether the scene may skip the offscreen
    // image. The query leaves the window's framebuffer bound.
    windowHasDepth_ = WindowHasDepth();
    for (int s = 0; s < kShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        BuildMesh(meshes_[static_cast<size_t>(s)], PrimitiveMesh::Build(shape));
        if (PrimitiveMesh::HasCoarse(shape))
            BuildMesh(coarseMeshes_[static_cast<size_t>(s)], PrimitiveMesh::Build(shape, MeshDetail::coarse));
    }
    BuildMesh(shadowDisc_, PrimitiveMesh::BuildShadowDisc(12));
    return true;
}

// Returns whether the grid can be drawn. A nonzero vertex array name marks it as built, and a
// failed compile is remembered, so the build is tried at most once rather than in each frame.
bool SceneRenderer::EnsureSkyGrid() {
    // Built the first time the low level draws a sky, so other levels do not compile it at start.
    if (skyGridVao_) return true;
    if (skyGridFailed_) return false;
    std::string error;
    if (!skyGrid_.Build("sky grid", std::string(shaders::kSkyColor) + shaders::kSkyGridVertex,
                        shaders::kSkyGridFragment, error)) {
        skyGridFailed_ = true;  // the full sky still draws
        return false;
    }
    BuildSkyGrid();
    return true;
}

void SceneRenderer::BuildSkyGrid() {
    // Columns and rows of cells over the screen, wound clockwise like the full-screen triangle.
    std::vector<float> corners;
    // Both bounds are inclusive because 8 by 16 cells need 9 by 17 corners, 153 in all. Column 0
    // lands on -1 and column 8 on -1 + 16/8 = 1, so the grid meets the screen edges exactly.
    for (int row = 0; row <= kSkyGridRows; ++row)
        for (int column = 0; column <= kSkyGridColumns; ++column) {
            corners.push_back(-1.0f + 2.0f * static_cast<float>(column) / kSkyGridColumns);
            corners.push_back(-1.0f + 2.0f * static_cast<float>(row) / kSkyGridRows);
        }
    std::vector<std::uint16_t> indices;
    // Corners are stored row by row, nine to a row, so column 2 of row 1 is index 11. The highest
    // index is 152, well within 16 bits.
    const auto at = [](int column, int row) {
        return static_cast<std::uint16_t>(row * (kSkyGridColumns + 1) + column);
    };
    for (int row = 0; row < kSkyGridRows; ++row)
        for (int column = 0; column < kSkyGridColumns; ++column) {
            const std::uint16_t a = at(column, row), b = at(column + 1, row), c = at(column + 1, row + 1),
                                d = at(column, row + 1);
            // Two clockwise triangles per cell, lower left to upper left to upper right first. The
            // first cell has a=0, b=1, c=10, d=9 and gives 0, 9, 10, 0, 10, 1. The other winding
            // would be culled as a back face.
            indices.insert(indices.end(), {a, d, c, a, c, b});
        }
    skyGridIndexCount_ = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &skyGridVao_);
    glGenBuffers(1, &skyGridVertices_);
    glGenBuffers(1, &skyGridIndices_);
    glBindVertexArray(skyGridVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyGridVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyGridIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

// Turns a triangle list into one vertex and one index buffer, shared by three vertex arrays that
// differ only in their instance buffer. Drawing a list then takes a single vertex array bind.
// Indices are 16 bits wide, so a mesh must stay within 65536 distinct vertices.
void SceneRenderer::BuildMesh(ShapeMesh& mesh, const std::vector<MeshVertex>& triangles) {
    const IndexedMesh built = IndexedMesh::From(triangles);
    mesh.indexCount = static_cast<GLsizei>(built.indices.size());
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(built.vertices.size() * sizeof(MeshVertex)),
                 built.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.indices);
    glGenVertexArrays(kLists, mesh.vao.data());
    glGenBuffers(kLists, mesh.instances.data());
    for (int list = 0; list < kLists; ++list) {
        glBindVertexArray(mesh.vao[static_cast<size_t>(list)]);
        // The element buffer is part of the vertex array's state: bind it inside each one.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        // The index data is sent only on the first pass, once a vertex array is bound to hold the
        // element binding. Later passes just attach the filled buffer.
        if (list == 0)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(built.indices.size() * sizeof(std::uint16_t)),
                         built.indices.data(), GL_STATIC_DRAW);
        // Bound again on each pass because the previous one ended with an instance buffer here,
        // and glVertexAttribPointer records the buffer bound when it is called.
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances[static_cast<size_t>(list)]);
        InstanceAttributes();
    }
    // Unbound so that a later element buffer bind cannot change the last vertex array.
    glBindVertexArray(0);
}

// Replaces one list's instances. The buffer keeps its name when its storage is replaced, so the
// vertex array set up in BuildMesh stays valid. An empty list leaves old instances in place, which
// is harmless because DrawInstanced skips a count of zero.
void SceneRenderer::Upload(ShapeMesh& mesh, int list, const std::vector<InstanceData>& data) {
    const auto l = static_cast<size_t>(list);
    if (data.empty()) return;  // nothing is drawn from it this frame
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances[l]);
    const size_t bytes = data.size() * sizeof(InstanceData);
    if (bytes > mesh.capacity[l]) {
        // Grows to at least double, so a slowly rising count does not resize the buffer in each
        // frame: with 1000 bytes held, a need of 1100 gives 2000, while a need of 5000 gives 5000.
        // The capacity never shrinks.
        mesh.capacity[l] = std::max(bytes, mesh.capacity[l] * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.capacity[l]), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.capacity[l]), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Creates the depth texture and its framebuffer on the first frame that asks for soft shadows, and
// later calls reuse them. The creating call leaves the new framebuffer bound, so the caller has to
// bind its own target before drawing.
bool SceneRenderer::EnsureShadowMap() {
    if (shadowFbo_) return true;
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the stored depth: a point
    // passes when it is no farther from the light than the nearest caster. Linear filtering can
    // then blend neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; GL 3.3 would
    // otherwise report the framebuffer as incomplete.
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Builds an orthographic view along the light, centred on the focus. The map's 512 texels span 44
// world units, about 0.09 units each.
Matrix4x4 SceneRenderer::LightViewProjection(const RenderEnvironment& env, Vec3 focus) const {
    // A direction of almost zero length cannot be normalised, so the light then points straight
    // down. UseLit and DrawSky fall back to the matching upward vector.
    Vec3 dir = env.lightDirection.SqrLength() > 1e-8f ? env.lightDirection.Normalized() : Vec3{0, -1, 0};
    // Within about 8 degrees of vertical the usual up vector is nearly parallel to the light and
    // would give no stable sideways axis, so forward takes its place.
    const Vec3 up = std::abs(Vec3::Dot(dir, Vec3::up)) > 0.99f ? Vec3::forward : Vec3::up;
    const float back = 80.0f;
    // The eye sits 80 units before the focus and the depth range runs from 1 to 160, which puts
    // the focus near the middle, with room for casters on both sides.
    const Matrix4x4 view = CameraMatrices::View(focus - dir * back, Quat::LookRotation(dir, up));
    return CameraMatrices::Orthographic(kShadowHalfExtent, kShadowHalfExtent, 1.0f, back * 2.0f) * view;
}

// glUniform writes to the program in use, so `program` must be made current before this call.
void SceneRenderer::SetBend(const GlProgram& program, const CurvedWorld& bend) const {
    glUniform2f(program.Uniform("uBendAmount"), bend.amount().x, bend.amount().y);
    glUniform3f(program.Uniform("uBendOrigin"), bend.origin().x, bend.origin().y, bend.origin().z);
    glUniform1f(program.Uniform("uBendFalloff"), bend.falloff());
    glUniform3f(program.Uniform("uBendAxis"), bend.axis().x, bend.axis().y, bend.axis().z);
}

// Takes only instance counts from the vectors; the data itself must already have been uploaded
// from the same batches. For the caster list `batches` is ignored and casters_ is used. Coarse
// meshes are drawn with the solids only.
void SceneRenderer::DrawLists(const RenderBatches& batches, int list) {
    for (size_t s = 0; s < meshes_.size(); ++s) {
        const auto& data = list == kSolid        ? batches.opaque[s]
                           : list == kSeeThrough ? batches.transparent[s]
                                                 : casters_[s];
        DrawInstanced(meshes_[s], list, data.size());
        if (list == kSolid && coarseMeshes_[s].vertices)
            DrawInstanced(coarseMeshes_[s], list, batches.opaqueFar[s].size());
    }
}

void SceneRenderer::DrawInstanced(const ShapeMesh& mesh, int list, size_t count) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao[static_cast<size_t>(list)]);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
    ++drawCalls_;
}

// Refills casters_ and uploads it, so it has to run before ShadowPass. When nothing qualifies,
// Draw skips the depth pass and uses the lit program without shadows.
bool SceneRenderer::GatherCasters(const RenderBatches& batches, Vec3 focus) {
    bool any = false;
    // 1.5 times the half extent is 33 units, a little more than the 31.1 from the square's centre
    // to its corner, so casters just outside it can still throw a shadow in.
    const float reach = kShadowHalfExtent * 1.5f;
    for (size_t s = 0; s < casters_.size(); ++s) {
        casters_[s].clear();
        // Far solids too: the shadowed square may reach past where the coarse meshes begin.
        for (const auto* list : {&batches.opaque[s], &batches.opaqueFar[s]})
            for (const InstanceData& d : *list) {
                // Elements 12 and 14 are the translation's x and z; height is ignored. Offsets of
                // 30 and 10 give 1000, under 33 * 33 = 1089, and are kept, while 30 and 14 give
                // 1096 and are dropped.
                const float dx = d.model[12] - focus.x, dz = d.model[14] - focus.z;
                if (dx * dx + dz * dz > reach * reach || InstanceRadius(d) > kMaxCasterRadius) continue;
                casters_[s].push_back(d);
            }
        // Casters from the far list go into the full mesh's buffer too, so the coarse meshes need
        // no caster list.
        Upload(meshes_[s], kCasters, casters_[s]);
        any = any || !casters_[s].empty();
    }
    return any;
}

// Fills the depth map from casters_. It leaves the shadow framebuffer and its small viewport set,
// so Draw must choose its target afterwards. The clear works only with depth writes on, which Draw
// has ensured.
void SceneRenderer::ShadowPass(const Matrix4x4& lightViewProjection, const CurvedWorld& bend) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depths slightly away from the light, so that rounding does not make a lit
    // surface shadow itself. It is switched off again below, or the scene's own depths would shift
    // as well.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_.Use();
    glUniformMatrix4fv(shadow_.Uniform("uLightViewProjection"), 1, GL_FALSE, lightViewProjection.data());
    SetBend(shadow_, bend);
    DrawLists(RenderBatches{}, kCasters);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Overwrites the instance buffers shared by the scene and the previews, so a set of batches must
// be drawn before the next set is uploaded. Casters are not included; GatherCasters uploads those.
void SceneRenderer::UploadAll(const RenderBatches& batches) {
    for (size_t s = 0; s < meshes_.size(); ++s) {
        Upload(meshes_[s], kSolid, batches.opaque[s]);
        if (coarseMeshes_[s].vertices) Upload(coarseMeshes_[s], kSolid, batches.opaqueFar[s]);
        Upload(meshes_[s], kSeeThrough, batches.transparent[s]);
    }
    // The disc has a single list and borrows the see-through slot, which is where DrawSeeThrough
    // looks for it.
    Upload(shadowDisc_, kSeeThrough, batches.shadows);
}

// Selects the lit program and sets its uniforms for one pass. The choice is kept in litInUse_ so
// that Draw can return to it after the sky has switched programs.
void SceneRenderer::UseLit(const LitLook& look, const RenderEnvironment& env, const CurvedWorld& bend) {
    litInUse_ = look.shadows ? &litShadowed_ : &lit_;
    const GlProgram& program = *litInUse_;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, look.viewProjection.data());
    glUniform3f(program.Uniform("uEye"), look.eye.x, look.eye.y, look.eye.z);
    SetBend(program, bend);
    const Vec3 toLight = env.lightDirection.SqrLength() > 1e-8f ? -env.lightDirection.Normalized() : Vec3::up;
    glUniform3f(program.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
    const float k = env.lightIntensity;
    glUniform3f(program.Uniform("uLightColor"), env.lightColor.r * k, env.lightColor.g * k,
                env.lightColor.b * k);
    glUniform3f(program.Uniform("uAmbient"), look.ambient.r, look.ambient.g, look.ambient.b);
    // The rim follows the fog flag, so a scene with fog off has no rim either. A negative strength
    // counts as zero.
    const float rim = look.fog ? std::max(0.0f, env.rimStrength) : 0.0f;  // previews: no rim
    glUniform3f(program.Uniform("uRimColor"), env.rimColor.r * rim, env.rimColor.g * rim,
                env.rimColor.b * rim);
    glUniform3f(program.Uniform("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform2f(program.Uniform("uFogRange"), env.fogStart, env.fogEnd);
    glUniform1f(program.Uniform("uFogOn"), look.fog ? 1.0f : 0.0f);
    // The shadow matrix and map are used only by the program built with SHADOWS, and shadowMap_
    // may not exist yet in a pass without shadows.
    if (!look.shadows) return;
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE, look.lightViewProjection.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(program.Uniform("uShadowMap"), 0);
}

void SceneRenderer::DrawSky(const Camera& camera, const RenderEnvironment& env, float aspect) {
    // Drawn at the far plane after the solids: the depth test leaves only the uncovered pixels. The
    // low level colours a grid's corners instead of every pixel.
    const bool grid = env.qualityLevel <= 0 && EnsureSkyGrid();
    const GlProgram& program = grid ? skyGrid_ : sky_;
    // The field of view is in degrees and spans the full height. At 60 degrees tanY is tan(30) =
    // 0.577, and an aspect of 16:9 scales the right vector by 1.026. Forward plus x times right
    // plus y times up then reaches the screen corners at x and y of plus or minus 1.
    const float tanY = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const Vec3 f = camera.forward(), r = camera.right() * (tanY * aspect), u = camera.up() * tanY;
    const Vec3 toSun = env.lightDirection.SqrLength() > 1e-8f ? -env.lightDirection.Normalized() : Vec3::up;
    // The cleared depth is the far plane itself, so the usual GL_LESS would reject the sky on
    // exactly the pixels it has to fill.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    program.Use();
    glUniform3f(program.Uniform("uRayForward"), f.x, f.y, f.z);
    glUniform3f(program.Uniform("uRayRight"), r.x, r.y, r.z);
    glUniform3f(program.Uniform("uRayUp"), u.x, u.y, u.z);
    glUniform3f(program.Uniform("uSkyTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
    glUniform3f(program.Uniform("uSkyHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
    glUniform3f(program.Uniform("uSunColor"), env.sunColor.r, env.sunColor.g, env.sunColor.b);
    glUniform3f(program.Uniform("uToSun"), toSun.x, toSun.y, toSun.z);
    glUniform1f(program.Uniform("uSunGlow"), std::max(0.0f, env.sunGlow));
    if (grid) {
        glBindVertexArray(skyGridVao_);
        glDrawElements(GL_TRIANGLES, skyGridIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    ++drawCalls_;
    // Depth writes and the strict comparison are restored because the see-through pass and the
    // next depth clear rely on them.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// DrawPreview takes this path because a preview has no sky. Draw calls the two halves itself, to
// put the sky between them.
void SceneRenderer::DrawLitLists(const RenderBatches& batches) {
    DrawLists(batches, kSolid);
    DrawSeeThrough(batches);
}

// Expects a lit program in use and the solids' depth in place: the depth test stays on, so solids
// still hide what lies behind them.
void SceneRenderer::DrawSeeThrough(const RenderBatches& batches) {
    // See-through puffs, trails and blob shadows: blended over the solids, without hiding one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!batches.shadows.empty()) {
        // On the road, under everything else see-through.
        glBindVertexArray(shadowDisc_.vao[kSeeThrough]);
        glDrawElementsInstanced(GL_TRIANGLES, shadowDisc_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batches.shadows.size()));
        ++drawCalls_;
    }
    DrawLists(batches, kSeeThrough);
    // Writes must be back on before the next depth clear, since glClear obeys the depth mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::DrawPreview(const RenderBatches& batches, const Camera& camera,
                                const RenderEnvironment& env, Color ambient, const PixelBox& viewport,
                                const PixelBox& scissor, bool clearBackground) {
    if (viewport.empty() || scissor.empty()) return;
    UploadAll(batches);
    // Drawn offscreen at the box's size, then cut out over the widgets below it.
    if (!preview_.Begin(viewport.w, viewport.h, false)) return;
    glEnable(GL_SCISSOR_TEST);
    // The scissor is given in window pixels but the image starts at the viewport's corner. With
    // the viewport at x = 100 and the scissor at x = 130, the cut starts at 30.
    glScissor(scissor.x - viewport.x, scissor.y - viewport.y, scissor.w, scissor.h);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    const Color back = clearBackground ? camera.background : Color{0.0f, 0.0f, 0.0f, 0.0f};
    // Without a background the image starts fully transparent, so the overlay can leave the
    // widgets visible around the model.
    glClearColor(back.r, back.g, back.b, clearBackground ? 1.0f : 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    LitLook look;
    // The aspect comes from the viewport, not the scissor, so a partly scrolled-out preview is
    // cropped rather than squashed.
    look.viewProjection = CameraMatrices::ViewProjection(
        camera, static_cast<float>(viewport.w) / static_cast<float>(viewport.h));
    look.eye = camera.position;
    look.ambient = ambient;
    UseLit(look, env, CurvedWorld());
    DrawLitLists(batches);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
    // Back to window coordinates for the overlay, which is cut by the same box as the drawing.
    glScissor(scissor.x, scissor.y, scissor.w, scissor.h);
    image_.Overlay(preview_, viewport.w, viewport.h);
    ++drawCalls_;
    framesWithoutPreview_ = -1;  // this frame counts as one with a preview
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Draw(const RenderBatches& batches, const Camera& camera, const RenderEnvironment& env,
                         const CurvedWorld& bend, Vec3 shadowFocus, int windowWidth, int windowHeight) {
    // Reset before the size check, so a window without area reports no draws from an earlier
    // frame.
    drawCalls_ = 0;
    if (windowWidth <= 0 || windowHeight <= 0) return;
    UploadAll(batches);

    // The state is set in full because the widgets and previews drawn since the last scene may
    // have changed it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the unit meshes wind clockwise seen from outside
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    // The order of the tests matters: the map is created only when soft shadows are asked for, and
    // casters are gathered only once there is a map to draw them into.
    const bool shadows =
        env.shadows == ShadowMode::soft && EnsureShadowMap() && GatherCasters(batches, shadowFocus);
    const Matrix4x4 lightViewProjection = LightViewProjection(env, shadowFocus);
    if (shadows) ShadowPass(lightViewProjection, bend);

    // A 1280 x 720 window at 0.75 renders at 960 x 540. The lower limit of one pixel covers tiny
    // windows: 5 pixels at 0.1 would otherwise truncate to 0.
    const float scale = std::clamp(env.renderScale, 0.1f, 1.0f);
    const int w = std::max(1, static_cast<int>(static_cast<float>(windowWidth) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(windowHeight) * scale));
    // At the window's own size, into a window with a depth buffer, the scene goes straight there: a
    // copy would only cost time.
    const bool direct = windowHasDepth_ && w == windowWidth && h == windowHeight;
    if (direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    } else {
        // Switches to the image not used last time, which leaves the previous frame's picture
        // untouched for PutOnWindow.
        current_ = 1 - current_;
        if (!targets_[current_].Begin(w, h, true)) return;
        drawnAt_[current_] = frame_;
    }
    // With the sky gradient every pixel is written by the solids or the sky: only depth is cleared.
    const Color sky = camera.background;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(env.skyGradient ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Uses the window's shape rather than the image's, whose rounded size could be slightly off
    // and would stretch the picture.
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    LitLook look;
    look.viewProjection = CameraMatrices::ViewProjection(camera, aspect);
    look.lightViewProjection = lightViewProjection;
    look.eye = camera.position;
    look.ambient = env.ambientColor;
    look.fog = env.fog;
    look.shadows = shadows;
    UseLit(look, env, bend);
    DrawLists(batches, kSolid);
    if (env.skyGradient) {
        DrawSky(camera, env, aspect);
        // The sky made its own program current. The lit program has kept its uniform values, so
        // making it current again is enough.
        litInUse_->Use();
    }
    DrawSeeThrough(batches);

    // Both tests go off before the image is put on the window, and stay off for what is drawn over
    // the scene.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!direct) PutOnWindow(w, h, windowWidth, windowHeight);
}

// Must run once per frame, including skipped ones, or the age test in PutOnWindow no longer holds.
// DrawPreview sets the preview counter to -1, this call brings it to 0, and the 120th frame in a
// row without a preview releases the image.
void SceneRenderer::EndFrame() {
    ++frame_;
    // Two seconds at sixty frames: long enough that pages opening one after another keep it.
    constexpr int kKeepFrames = 120;
    // Counts up to the release and stays there, so a long race cannot overflow it.
    if (framesWithoutPreview_ < kKeepFrames && ++framesWithoutPreview_ == kKeepFrames) preview_.Release();
}

// False also when the driver cannot answer, since both values start out as "none"; the scene then
// takes the offscreen path, which brings its own depth.
bool SceneRenderer::WindowHasDepth() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    GLint bits = 0;
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &bits);
    // A driver that cannot answer leaves errors behind: clear them so the next check is not misled.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return bits > 0;
}

void SceneRenderer::PutOnWindow(int width, int height, int windowWidth, int windowHeight) {
    // A drawn quad rather than a framebuffer blit, which a software rasteriser does at about twice
    // the cost (at the window's size too).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Last frame's image when there is one of this size; otherwise (the first frame of a scene, a
    // new size) this frame's.
    const int last = 1 - current_;
    // The other image counts only if it was drawn in the previous frame at this size. With images
    // drawn in frames 6 and 7 and frame 8 skipped, frame 9 finds 7 instead of 8 and shows its own
    // picture, not the stale one.
    const bool lastReady =
        drawnAt_[last] == frame_ - 1 && targets_[last].width() == width && targets_[last].height() == height;
    image_.Stretch(targets_[lastReady ? last : current_], width, height);
    ++drawCalls_;
}

}  // namespace fr
