#include "app/gfx/UiRenderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/gfx/UiShaders.hpp"
#include "app/gfx/SpriteFactory.hpp"
#include "ui/image/ImageCache.hpp"
#include "ui/image/ImageSource.hpp"

namespace fr {
namespace {

bool SameClip(const UiRect& a, const UiRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

int ClampPixels(float v) {
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (spriteAtlas_) glDeleteTextures(1, &spriteAtlas_);
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture.id);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    return true;
}

void UiRenderer::Upload(Texture& texture, const uint8_t* rgba, int width, int height, bool mipmaps) {
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Large downloaded pictures are often shown small: mipmaps keep them from shimmering.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UiRenderer::SetImage(std::string_view name, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), Texture{}).first;
    Upload(it->second, rgba, width, height, false);
}

void UiRenderer::BuildSpriteAtlas() {
    const auto start = std::chrono::steady_clock::now();
    spriteCells_ = SpriteFactory::BuildAtlas();
    Texture texture;
    const SpritePixels& pixels = spriteCells_.pixels;
    Upload(texture, pixels.rgba.data(), pixels.width, pixels.height, false);
    spriteAtlas_ = texture.id;
    spriteCells_.pixels.rgba = {};  // on the GPU now
    atlasBuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

UiRenderer::Resolved UiRenderer::SpriteTexture(std::string_view name) {
    if (const auto it = textures_.find(name); it != textures_.end()) return {it->second.id};
    if (!spriteAtlas_) BuildSpriteAtlas();
    if (const UiRect* cell = spriteCells_.Find(SpriteFactory::Alias(name))) return {spriteAtlas_, *cell};
    if (!SpriteFactory::HasOwnTexture(name)) return {spriteAtlas_, *spriteCells_.Find(SpriteFactory::kWhite)};
    const SpritePixels sprite = SpriteFactory::Make(name);
    SetImage(name, sprite.rgba.data(), sprite.width, sprite.height);
    const auto it = textures_.find(name);
    return {it != textures_.end() ? it->second.id : 0};
}

UiRenderer::Resolved UiRenderer::RuntimeTexture(const std::string& name, ImageCache* images) {
    const DecodedImage* picture =
        images && images->State(name) == ImageState::ready ? images->Pixels(name) : nullptr;
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return SpriteTexture(ImageCache::kPlaceholder);
    Texture& texture = textures_[name];
    if (!texture.id || texture.version != picture->version) {
        Upload(texture, picture->rgba.data(), picture->width, picture->height, true);
        texture.version = picture->version;
    }
    return {texture.id};
}

void UiRenderer::ForgetReleasedPictures(const ImageCache& images) {
    // The cache keeps every picture drawn this frame or the last, so only pictures no page shows
    // any more go; without this the driver would hold a copy of every photo ever shown.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (ImageSource::IsRuntime(it->first) && !images.Pixels(it->first)) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::ResolveImages(const DrawList& list, ImageCache* images) {
    if (images) ForgetReleasedPictures(*images);
    frameTextures_.assign(1, Resolved{});
    if (!list.images) return;
    for (const std::string& name : *list.images)
        frameTextures_.push_back(ImageSource::IsRuntime(name) ? RuntimeTexture(name, images)
                                                              : SpriteTexture(name));
}

void UiRenderer::UploadAtlas(const UiGlyphAtlasView& atlas) {
    if (!atlas.pixels || atlas.width <= 0 || atlas.height <= 0) return;
    if (atlasLoaded_ && atlas.version == atlasVersion_) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlasVersion_ = atlas.version;
    atlasLoaded_ = true;
}

void UiRenderer::AppendQuad(const UiQuad& q) {
    const float cx = q.rect.x + q.rect.w * 0.5f, cy = q.rect.y + q.rect.h * 0.5f;
    // Counter-clockwise on screen, whose y axis points down.
    const float angle = -q.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float mode = q.texture == UiTexture::none ? 0.0f : q.texture == UiTexture::glyphAtlas ? 1.0f : 2.0f;
    auto corner = [&](float dx, float dy, float u, float v) {
        const float x = cx + (dx * c - dy * s), y = cy + (dx * s + dy * c);
        return Vertex{x, y, u, v, q.color.r, q.color.g, q.color.b, q.color.a, mode};
    };
    const float hw = q.rect.w * 0.5f, hh = q.rect.h * 0.5f;
    UiRect uv = q.uv;
    if (q.texture == UiTexture::image && q.imageId < frameTextures_.size()) {
        // The quad's 0..1 coordinates address its sprite's cell.
        const UiRect& cell = frameTextures_[q.imageId].cell;
        uv = {cell.x + uv.x * cell.w, cell.y + uv.y * cell.h, uv.w * cell.w, uv.h * cell.h};
    }
    const Vertex tl = corner(-hw, -hh, uv.x, uv.y), tr = corner(hw, -hh, uv.x + uv.w, uv.y);
    const Vertex br = corner(hw, hh, uv.x + uv.w, uv.y + uv.h), bl = corner(-hw, hh, uv.x, uv.y + uv.h);
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
}

void UiRenderer::Flush(const UiQuad& first, int height) {
    if (vertices_.empty()) return;
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) {
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    // Clip rectangles are top-left based; GL's scissor box is bottom-left based.
    const UiRect& clip = first.clip;
    const int x0 = ClampPixels(clip.x), y0 = ClampPixels(clip.y);
    const int x1 = ClampPixels(clip.x + clip.w), y1 = ClampPixels(clip.y + clip.h);
    glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    if (batchTexture_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
    batchTexture_ = 0;
}

GLuint UiRenderer::QuadTexture(const UiQuad& q) const {
    if (q.texture != UiTexture::image) return 0;
    return q.imageId < frameTextures_.size() ? frameTextures_[q.imageId].texture : 0;
}

void UiRenderer::BeginState(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.Uniform("uAtlas"), 0);
    glUniform1i(program_.Uniform("uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void UiRenderer::Draw(const DrawList& list, int width, int height, ImageCache* images,
                      const ViewPainter& paintView) {
    drawCalls_ = 0;
    batchTexture_ = 0;
    if ((list.quads.empty() && list.views.empty()) || width <= 0 || height <= 0) return;
    UploadAtlas(list.atlas);
    ResolveImages(list, images);
    // Previews in drawing order: each after the quads emitted before it.
    viewOrder_.clear();
    for (const UiSceneView& view : list.views) viewOrder_.push_back(&view);
    std::stable_sort(viewOrder_.begin(), viewOrder_.end(),
                     [](const UiSceneView* a, const UiSceneView* b) { return a->quadIndex < b->quadIndex; });
    BeginState(width, height);
    size_t nextView = 0;
    const UiQuad* first = nullptr;
    for (size_t i = 0; i <= list.quads.size(); ++i) {
        bool painted = false;
        for (; nextView < viewOrder_.size() &&
               std::min(viewOrder_[nextView]->quadIndex, list.quads.size()) <= i;
             ++nextView) {
            if (first) Flush(*first, height);
            first = nullptr;
            if (paintView) paintView(*viewOrder_[nextView]);
            painted = true;
        }
        if (painted) BeginState(width, height);
        if (i == list.quads.size()) break;
        const UiQuad& q = list.quads[i];
        const GLuint texture = QuadTexture(q);
        if (first &&
            (!SameClip(first->clip, q.clip) || (texture && batchTexture_ && texture != batchTexture_))) {
            Flush(*first, height);
            first = nullptr;
        }
        if (!first) first = &q;
        if (texture) batchTexture_ = texture;
        AppendQuad(q);
    }
    if (first) Flush(*first, height);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace fr
