#include "app/gfx/UiRenderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "app/gfx/SpriteFactory.hpp"
#include "app/gfx/UiShaders.hpp"
#include "ui/image/ImageCache.hpp"
#include "ui/image/ImageSource.hpp"
#include "ui/render/DrawOrder.hpp"

namespace fr {
namespace {

bool SameClip(const UiRect& a, const UiRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

int ClampPixels(float v) {
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

void PackColor(const Color& c, uint8_t (&out)[4]) {
    const float channels[] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (spriteAtlas_) glDeleteTextures(1, &spriteAtlas_);
    if (itemAtlas_) glDeleteTextures(1, &itemAtlas_);
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture.id);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    if (!textProgram_.Build("ui text", shaders::kUiVertex, shaders::kUiTextFragment, error)) return false;
    if (!flatProgram_.Build("ui flat", shaders::kUiVertex, shaders::kUiFlatFragment, error)) return false;
    if (!pictureProgram_.Build("ui picture", shaders::kUiVertex, shaders::kUiPictureFragment, error))
        return false;
    if (!glyphProgram_.Build("ui glyph", shaders::kUiVertex, shaders::kUiGlyphFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    static constexpr GLsizei stride = sizeof(Vertex);
    auto floats = [](GLuint location, GLint count, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    auto colour = [](GLuint location, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    floats(0, 2, offsetof(Vertex, x));
    floats(1, 2, offsetof(Vertex, u));
    colour(2, offsetof(Vertex, color));
    colour(3, offsetof(Vertex, outline));
    colour(4, offsetof(Vertex, shadow));
    floats(5, 3, offsetof(Vertex, mode));
    floats(6, 2, offsetof(Vertex, shadowU));
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    return true;
}

std::vector<uint8_t> UiRenderer::HalfSize(const uint8_t* rgba, int width, int height, int& halfWidth,
                                          int& halfHeight) {
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<uint8_t> half(static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight) * 4);
    auto at = [&](int x, int y) {
        return rgba + (static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4;
    };
    uint8_t* out = half.data();
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x, out += 4) {
            const uint8_t* a = at(2 * x, 2 * y);
            const uint8_t* b = at(2 * x + 1, 2 * y);
            const uint8_t* c = at(2 * x, 2 * y + 1);
            const uint8_t* d = at(2 * x + 1, 2 * y + 1);
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    return half;
}

void UiRenderer::Upload(Texture& texture, const uint8_t* rgba, int width, int height, bool mipmaps) {
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Large downloaded pictures are often shown small: mipmaps keep them from shimmering. They are
    // made here rather than by the driver, which on a software rasteriser builds a program for it
    // the first time (a tenth of a second in the frame that first shows a photo) and then draws
    // each level.
    std::vector<uint8_t> level;
    for (int l = 1; mipmaps && (width > 1 || height > 1); ++l) {
        int w = 0, h = 0;
        level = HalfSize(l == 1 ? rgba : level.data(), width, height, w, h);
        width = w;
        height = h;
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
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
    // On the GPU now. A fresh vector, not `= {}`: assigning an empty list keeps the capacity.
    spriteCells_.pixels.rgba = std::vector<uint8_t>();
    atlasBuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const UiRect* UiRenderer::ItemPicture(std::string_view name) {
    if (!itemAtlas_) FinishItemAtlas();
    return itemCells_.Find(name);
}

void UiRenderer::PaintItemAtlasAhead() {
    // The shop's item pictures share one atlas of their own: drawn all at once they cost the shop's
    // first frame ~20 ms, and at start-up every launch as much; one texture each would cost a draw
    // call each. A frame draws cells for at most this long (at least one), the shop's first frame
    // anything still left.
    constexpr double kBudgetMs = 0.5;
    if (itemAtlas_) return;
    if (!itemDraftStarted_) {
        itemDraft_ = SpriteFactory::StartItemAtlas();
        itemDraftStarted_ = true;
    }
    const auto start = std::chrono::steady_clock::now();
    do {
        SpriteFactory::PaintCells(itemDraft_, 1);
    } while (!itemDraft_.done() &&
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() <
                 kBudgetMs);
    if (itemDraft_.done()) FinishItemAtlas();
}

void UiRenderer::FinishItemAtlas() {
    if (!itemDraftStarted_) {
        itemDraft_ = SpriteFactory::StartItemAtlas();
        itemDraftStarted_ = true;
    }
    SpriteFactory::PaintCells(itemDraft_, itemDraft_.names.size());
    itemCells_ = std::move(itemDraft_.atlas);
    itemDraft_ = SpriteAtlasDraft();
    Texture texture;
    const SpritePixels& pixels = itemCells_.pixels;
    Upload(texture, pixels.rgba.data(), pixels.width, pixels.height, false);
    itemAtlas_ = texture.id;
    // On the GPU now. A fresh vector, not `= {}`: assigning an empty list keeps the capacity.
    itemCells_.pixels.rgba = std::vector<uint8_t>();
}

UiRenderer::Resolved UiRenderer::SpriteTexture(std::string_view name) {
    if (const auto it = textures_.find(name); it != textures_.end()) return {it->second.id};
    if (!spriteAtlas_) BuildSpriteAtlas();
    if (const UiRect* cell = spriteCells_.Find(SpriteFactory::Alias(name))) return {spriteAtlas_, *cell};
    if (name.starts_with("item/")) {
        if (const UiRect* cell = ItemPicture(name)) return {itemAtlas_, *cell};
    }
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
        if (picture->rgba.empty()) {
            // Its pixels went to a texture this renderer no longer has: load the picture again.
            images->Forget(name);
            return SpriteTexture(ImageCache::kPlaceholder);
        }
        Upload(texture, picture->rgba.data(), picture->width, picture->height, true);
        texture.version = picture->version;
        texture.opaque = true;
        for (size_t a = 3; a < picture->rgba.size() && texture.opaque; a += 4)
            texture.opaque = picture->rgba[a] == 255;
        // The texture holds the picture now; a photo's pixels are megabytes.
        images->ReleasePixels(name);
    }
    return {texture.id, UiRect{0, 0, 1, 1}, texture.opaque};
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
    const bool twoChannels = atlas.channels == 2;
    const GLenum format = twoChannels ? GL_RG : GL_RED;
    const int top = std::max(0, atlas.changedTop), bottom = std::min(atlas.height, atlas.changedBottom);
    if (atlasLoaded_ && atlas.changedSince == atlasVersion_ && atlas.width == atlasWidth_ &&
        atlas.height == atlasHeight_ && atlas.channels == atlasChannels_) {
        // New glyphs only: their rows, not the whole atlas (which the rasteriser would copy anew).
        if (bottom > top)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.width, bottom - top, format, GL_UNSIGNED_BYTE,
                            atlas.pixels + static_cast<size_t>(top) * atlas.width * atlas.channels);
        atlasVersion_ = atlas.version;
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, twoChannels ? GL_RG8 : GL_R8, atlas.width, atlas.height, 0, format,
                 GL_UNSIGNED_BYTE, atlas.pixels);
    atlasWidth_ = atlas.width;
    atlasHeight_ = atlas.height;
    atlasChannels_ = atlas.channels;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlasVersion_ = atlas.version;
    atlasLoaded_ = true;
}

void UiRenderer::GlyphEffects(const UiQuad& q, Vertex& v) const {
    if (!IsOutlinedGlyph(q)) return;
    const bool outline = q.outlineColor.a > 0 && q.outlineWidth > 0;
    const bool shadow = q.shadowColor.a > 0;
    const float range = std::max(atlasView_.distanceRange, 1.0f);
    v.mode = 3.0f;
    // About one screen pixel of smoothing, in the distance channel's units (1 = `range` pixels).
    const float atlasPerScreen =
        q.rect.w > 0 ? q.uv.w * static_cast<float>(std::max(1, atlasView_.width)) / q.rect.w : 1.0f;
    v.softness = std::max(atlasPerScreen, 0.05f) / range;
    v.edge = 1.0f - (outline ? q.outlineWidth : 0.0f) / range;
    if (outline) PackColor(q.outlineColor, v.outline);
    if (shadow) {
        PackColor(q.shadowColor, v.shadow);
        v.shadowU = q.shadowOffset.x / static_cast<float>(std::max(1, atlasView_.width));
        v.shadowV = q.shadowOffset.y / static_cast<float>(std::max(1, atlasView_.height));
    }
}

void UiRenderer::AppendQuad(const UiQuad& q) {
    const float cx = q.rect.x + q.rect.w * 0.5f, cy = q.rect.y + q.rect.h * 0.5f;
    // Counter-clockwise on screen, whose y axis points down.
    const float angle = -q.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    Vertex style{};
    style.mode = q.texture == UiTexture::none ? 0.0f : q.texture == UiTexture::glyphAtlas ? 1.0f : 2.0f;
    style.softness = 1.0f;
    PackColor(q.color, style.color);
    if (q.texture == UiTexture::glyphAtlas) GlyphEffects(q, style);
    auto corner = [&](float dx, float dy, float u, float v) {
        Vertex out = style;
        out.x = cx + (dx * c - dy * s);
        out.y = cy + (dx * s + dy * c);
        out.u = u;
        out.v = v;
        return out;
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

void UiRenderer::AppendVisible(const UiQuad& q, const UiRect& hole) {
    if (hole.w <= 0) {
        AppendQuad(q);
        return;
    }
    // A flat colour under a later opaque quad: only the parts round that quad are shaded.
    UiRect pieces[4];
    UiQuad piece = q;
    const int count = QuadOcclusion::Around(q.rect, hole, pieces);
    for (int i = 0; i < count; ++i) {
        piece.rect = pieces[i];
        AppendQuad(piece);
    }
}

void UiRenderer::Flush(const UiQuad& first, int height) {
    if (vertices_.empty()) return;
    // Each batch goes after the previous ones in the frame's buffer, so no draw waits for an
    // earlier one to let go of its vertices.
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (!orphaned_ || used_ + bytes > capacity_) {
        // Fresh storage once a frame, sized for all of its quads: last frame's may still be read.
        capacity_ = std::max({capacity_, frameBytes_, used_ + bytes});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
        used_ = 0;
        orphaned_ = true;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used_), static_cast<GLsizeiptr>(bytes),
                    vertices_.data());
    // Clip rectangles are top-left based; GL's scissor box is bottom-left based.
    const UiRect& clip = first.clip;
    const int x0 = ClampPixels(clip.x), y0 = ClampPixels(clip.y);
    const int x1 = ClampPixels(clip.x + clip.w), y1 = ClampPixels(clip.y + clip.h);
    glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    if (batchTexture_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
    }
    const GlProgram& program = Program(BatchProgram(batchProgram_, batchModes_));
    if (program.id() != usedProgram_) {
        program.Use();
        usedProgram_ = program.id();
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(used_ / sizeof(Vertex)),
                 static_cast<GLsizei>(vertices_.size()));
    used_ += bytes;
    ++drawCalls_;
    vertices_.clear();
    batchTexture_ = 0;
    batchModes_ = 0;
}

bool UiRenderer::CoversScreen(const DrawList& list, int width, int height) {
    return width > 0 && height > 0 &&
           QuadOcclusion::CoversScreen(list.quads, static_cast<float>(width), static_cast<float>(height));
}

UiProgram UiRenderer::ProgramFor(const UiQuad& q, bool outlined) {
    if (outlined) return UiProgram::outlined;
    if (std::abs(q.rect.w * q.rect.h) < kLargeQuadPixels) return UiProgram::mixed;
    if (q.texture == UiTexture::none) return UiProgram::flat;
    // Large letters are rare enough to stay with the shared program.
    return q.texture == UiTexture::image ? UiProgram::picture : UiProgram::mixed;
}

UiProgram UiRenderer::BatchProgram(UiProgram program, unsigned modes) {
    if (program != UiProgram::mixed) return program;
    switch (modes) {
        case 1u << static_cast<unsigned>(UiTexture::none):
            return UiProgram::flat;
        case 1u << static_cast<unsigned>(UiTexture::glyphAtlas):
            return UiProgram::glyph;
        case 1u << static_cast<unsigned>(UiTexture::image):
            return UiProgram::picture;
        default:
            return UiProgram::mixed;
    }
}

const GlProgram& UiRenderer::Program(UiProgram program) const {
    switch (program) {
        case UiProgram::outlined:
            return textProgram_;
        case UiProgram::flat:
            return flatProgram_;
        case UiProgram::picture:
            return pictureProgram_;
        case UiProgram::glyph:
            return glyphProgram_;
        case UiProgram::mixed:
            break;
    }
    return program_;
}

bool UiRenderer::IsOutlinedGlyph(const UiQuad& q) const {
    // A one-channel atlas reads as no distance at all: such quads still draw their letters.
    return q.texture == UiTexture::glyphAtlas &&
           ((q.outlineColor.a > 0 && q.outlineWidth > 0) || q.shadowColor.a > 0);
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
    // Each program's uniforms; a program without one of them ignores it.
    for (const GlProgram* program :
         {&textProgram_, &flatProgram_, &pictureProgram_, &glyphProgram_, &program_}) {
        program->Use();
        glUniform2f(program->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(program->Uniform("uAtlas"), 0);
        glUniform1i(program->Uniform("uImage"), 1);
    }
    usedProgram_ = program_.id();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

uint32_t UiRenderer::BatchOf(const UiQuad& q) {
    // Flat colours and plain glyphs read no picture: they join whatever the sprites are drawn with.
    const GLuint texture = q.texture == UiTexture::image ? QuadTexture(q) : spriteAtlas_;
    const UiProgram program = QuadProgram(q);
    for (size_t k = 0; k < keys_.size(); ++k) {
        const BatchKey& key = keys_[k];
        if (key.program == program && key.texture == texture && SameClip(key.clip, q.clip))
            return static_cast<uint32_t>(k);
    }
    keys_.push_back({program, texture, q.clip});
    return static_cast<uint32_t>(keys_.size() - 1);
}

void UiRenderer::BuildOrder(const DrawList& list) {
    keys_.clear();
    batchOf_.clear();
    for (const UiQuad& q : list.quads) batchOf_.push_back(BatchOf(q));
    // Quads move only between the previews, which draw after the quads listed before them.
    order_.clear();
    size_t begin = 0;
    for (const UiSceneView* view : viewOrder_) {
        const size_t end = std::min(view->quadIndex, list.quads.size());
        if (end <= begin) continue;
        DrawOrder::Append(list.quads, batchOf_, begin, end, order_, orderScratch_);
        begin = end;
    }
    DrawOrder::Append(list.quads, batchOf_, begin, list.quads.size(), order_, orderScratch_);
}

void UiRenderer::Draw(const DrawList& list, int width, int height, ImageCache* images,
                      const ViewPainter& paintView) {
    drawCalls_ = 0;
    batchTexture_ = 0;
    batchModes_ = 0;
    if ((list.quads.empty() && list.views.empty()) || width <= 0 || height <= 0) return;
    UploadAtlas(list.atlas);
    atlasView_ = list.atlas;
    frameBytes_ = list.quads.size() * 6 * sizeof(Vertex);
    used_ = 0;
    orphaned_ = false;
    ResolveImages(list, images);
    // The loading page's frames and the warm-up (frames 1 to 3) show as soon as they can.
    if (framesDrawn_ > 3) PaintItemAtlasAhead();
    // Previews in drawing order: each after the quads emitted before it.
    viewOrder_.clear();
    for (const UiSceneView& view : list.views) viewOrder_.push_back(&view);
    std::stable_sort(viewOrder_.begin(), viewOrder_.end(),
                     [](const UiSceneView* a, const UiSceneView* b) { return a->quadIndex < b->quadIndex; });
    BuildOrder(list);
    MarkHidden(list, width, height);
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
        if (hidden_[order_[i]]) continue;
        const UiQuad& q = list.quads[order_[i]];
        const GLuint texture = QuadTexture(q);
        const UiProgram program = QuadProgram(q);
        if (first && (!SameClip(first->clip, q.clip) || program != batchProgram_ ||
                      (texture && batchTexture_ && texture != batchTexture_))) {
            Flush(*first, height);
            first = nullptr;
        }
        if (!first) first = &q;
        if (texture) batchTexture_ = texture;
        batchProgram_ = program;
        batchModes_ |= 1u << static_cast<unsigned>(q.texture);
        AppendVisible(q, holes_[order_[i]]);
    }
    if (first) Flush(*first, height);
    EndState();
    // The first frame (the loading page's) shows as soon as it can; the next one prepares the rest.
    if (++framesDrawn_ == 2) WarmPrograms(width, height);
}

bool UiRenderer::IsOpaque(const UiQuad& q) const {
    if (q.rotation != 0 || q.color.a < 1.0f || std::abs(q.rect.w * q.rect.h) < kLargeQuadPixels) return false;
    if (q.texture == UiTexture::none) return true;
    return q.texture == UiTexture::image && q.imageId < frameTextures_.size() &&
           frameTextures_[q.imageId].opaque;
}

void UiRenderer::MarkHidden(const DrawList& list, int width, int height) {
    opaque_.clear();
    for (const UiQuad& q : list.quads) opaque_.push_back(IsOpaque(q) ? 1 : 0);
    QuadOcclusion::Mark(list.quads, opaque_, static_cast<float>(width), static_cast<float>(height), hidden_);
    QuadOcclusion::Holes(list.quads, opaque_, hidden_, static_cast<float>(width), static_cast<float>(height),
                         kLargeQuadPixels, holes_);
    // A quad drawn round its hole takes up to four quads' vertices.
    for (const UiRect& hole : holes_)
        if (hole.w > 0) frameBytes_ += 3 * 6 * sizeof(Vertex);
}

void UiRenderer::WarmPrograms(int width, int height) {
    // A small picture with mipmaps, of sides that are not powers of two, like a photo's: the driver
    // prepares a program for each kind of texture it samples.
    constexpr const char* kMipmapped = "warm:mipmapped";
    const std::vector<uint8_t> grey(3 * 3 * 4, 128);
    Upload(textures_[kMipmapped], grey.data(), 3, 3, true);
    const std::vector<std::string> names = {SpriteFactory::kWhite, kMipmapped};
    DrawList list;
    list.images = &names;
    auto add = [&list](float side, UiTexture texture, uint32_t imageId) {
        UiQuad q;
        q.rect = {0, 0, side, side};
        q.texture = texture;
        q.imageId = imageId;
        q.clip = {0, 0, 0, 0};  // nothing drawn
        list.quads.push_back(q);
    };
    const float large = 2.0f * std::sqrt(kLargeQuadPixels), small = 1.0f;
    add(large, UiTexture::none, 0);        // a large flat colour
    add(small, UiTexture::glyphAtlas, 0);  // plain glyphs alone
    for (uint32_t image = 1; image <= names.size(); ++image) {
        add(large, UiTexture::image, image);  // a large picture
        add(small, UiTexture::image, image);  // with flat colours: the shared program
        add(small, UiTexture::none, 0);
    }
    // Quads apart from each other keep their batches.
    for (size_t i = 0; i < list.quads.size(); ++i)
        list.quads[i].rect.x = static_cast<float>(i) * 2.0f * large;
    list.atlas = atlasView_;
    const int calls = drawCalls_;
    Draw(list, width, height);
    drawCalls_ = calls;
    glDeleteTextures(1, &textures_[kMipmapped].id);
    textures_.erase(kMipmapped);
}

void UiRenderer::EndState() {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // The scene's shaders sample unit 0 and find it as it left it, not holding the glyph atlas.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace fr
