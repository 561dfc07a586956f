#include "app/gfx/UiRenderer.hpp"

#include "app/gfx/SpriteFactory.hpp"

#include <algorithm>
#include <cmath>

#include "app/gfx/Shaders.hpp"

namespace fr {
namespace {

bool SameBatch(const UiQuad& a, const UiQuad& b) {
    return a.texture == b.texture && (a.texture != UiTexture::image || a.imageId == b.imageId) &&
           a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w && a.clip.h == b.clip.h;
}

int ClampPixels(float v) {
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    for (auto& [id, texture] : images_) glDeleteTextures(1, &texture);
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

void UiRenderer::SetImage(uint32_t id, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    GLuint& texture = images_[id];
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    const Vertex tl = corner(-hw, -hh, q.uv.x, q.uv.y), tr = corner(hw, -hh, q.uv.x + q.uv.w, q.uv.y);
    const Vertex br = corner(hw, hh, q.uv.x + q.uv.w, q.uv.y + q.uv.h),
                 bl = corner(-hw, hh, q.uv.x, q.uv.y + q.uv.h);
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
    if (first.texture == UiTexture::image) {
        const auto it = images_.find(first.imageId);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, it != images_.end() ? it->second : 0);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void UiRenderer::DrawSprites(const DrawList& list) {
    if (!list.images) return;
    // Sprite names get their pictures the first time they are drawn.
    for (size_t i = 0; i < list.images->size(); ++i) {
        const auto id = static_cast<uint32_t>(i + 1);
        if (images_.count(id)) continue;
        const SpritePixels sprite = SpriteFactory::Make((*list.images)[i]);
        SetImage(id, sprite.rgba.data(), sprite.width, sprite.height);
    }
}

void UiRenderer::Draw(const DrawList& list, int width, int height) {
    drawCalls_ = 0;
    if (list.quads.empty() || width <= 0 || height <= 0) return;
    UploadAtlas(list.atlas);
    DrawSprites(list);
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
    const UiQuad* first = &list.quads.front();
    for (const UiQuad& q : list.quads) {
        if (!SameBatch(*first, q)) {
            Flush(*first, height);
            first = &q;
        }
        AppendQuad(q);
    }
    Flush(*first, height);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace fr
