#pragma once
// Draws the widget toolkit's DrawList over the scene: the quads in order, batched into as few
// calls as the textures and clip rectangles allow, alpha blended. The glyph atlas is uploaded
// again only when its version changes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/gfx/GlProgram.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

class UiRenderer {
  public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    // A picture the toolkit refers to by id (RGBA, top row first). Replaces an earlier one.
    void SetImage(uint32_t id, const uint8_t* rgba, int width, int height);
    // Draws over whatever is in the bound framebuffer of `width` x `height` pixels.
    void Draw(const DrawList& list, int width, int height);
    int drawCalls() const { return drawCalls_; }

  private:
    struct Vertex {
        float x, y, u, v, r, g, b, a, mode;
    };
    void UploadAtlas(const UiGlyphAtlasView& atlas);
    // Uploads the drawn pictures for sprite names that have none yet.
    void DrawSprites(const DrawList& list);
    void AppendQuad(const UiQuad& quad);
    void Flush(const UiQuad& first, int height);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    uint64_t atlasVersion_ = 0;
    bool atlasLoaded_ = false;
    std::map<uint32_t, GLuint> images_;
    std::vector<Vertex> vertices_;
    size_t capacity_ = 0;
    int drawCalls_ = 0;
};

}  // namespace fr
