#pragma once
// Draws the widget toolkit's DrawList over the scene: the quads in order, batched into as few
// calls as the textures and clip rectangles allow, alpha blended. Flat colours, text and every
// drawn sprite share one call: the glyph atlas and the sprite atlas (all fixed sprites, drawn
// once on first use) are bound side by side, so a call ends only where the clip rectangle or a
// picture texture (flags, runtime pictures) changes, or where outlined text (drawn by a program
// of its own, letter, outline and shadow in one quad) starts or ends. Quads that overlap nothing
// in between are regrouped by batch first (DrawOrder), so labels over many buttons cost one call.
// Large flat fills and large pictures (dimming layers, masks, photos, panels) are drawn by programs
// that do only their own mode's work: on a software rasteriser a pixel of the shared program costs
// several times one of theirs, and a few such layers were most of a page's frame.
// The glyph atlas is uploaded again only when its version changes, and then only its new rows.
//
// Image quads name their texture through the list's image names. Textures are kept by name, not
// by id, so two canvases that number their names differently never show each other's pictures.
// Runtime pictures ("file:..." and "url:...") come from the image cache once it has them (and
// are uploaded again when their version changes; once uploaded, the cache lets their pixels go);
// until then, or when they fail, the placeholder sprite is drawn. Every other name is drawn in
// code by the sprite factory.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "app/gfx/GlProgram.hpp"
#include "app/gfx/SpriteFactory.hpp"
#include "ui/render/DrawList.hpp"
#include "ui/render/DrawOrder.hpp"
#include "ui/render/QuadOcclusion.hpp"

namespace fr {

class ImageCache;

// The program a quad is drawn with.
enum class UiProgram : uint8_t {
    mixed,     // flat colours, plain glyphs and sprites in one call
    outlined,  // glyphs with an outline or a drop shadow
    flat,      // a large flat colour, or a batch of flat colours alone
    picture,   // a large picture, or a batch of sprites alone
    glyph,     // a batch of plain glyphs alone
};

class UiRenderer {
  public:
    // Quads covering at least this many pixels get a program of their own mode: below it the extra
    // draw call costs more than the cheaper pixels save.
    static constexpr float kLargeQuadPixels = 128.0f * 128.0f;
    // `outlined`: the quad is a glyph drawn with its outline or shadow.
    static UiProgram ProgramFor(const UiQuad& quad, bool outlined);
    // The program a batch gathered for `program` is drawn with, given the modes of its quads (a
    // bit each: 1 << UiTexture): the shared program's batches of one mode take that mode's own.
    static UiProgram BatchProgram(UiProgram program, unsigned modes);
    // The next smaller mipmap level of an RGBA picture: each pixel the average of the 2x2 block
    // it covers. Sides halve, rounding down, to no less than 1, as GL sizes the levels: an odd last
    // row or column is left out, and a side of 1 stays 1, its pixels averaged with themselves.
    static std::vector<uint8_t> HalfSize(const uint8_t* rgba, int width, int height, int& halfWidth,
                                         int& halfHeight);

    // Whether the list paints the whole `width` x `height` window opaque (a transition mask at full
    // dark): a scene behind it would be drawn for nothing.
    static bool CoversScreen(const DrawList& list, int width, int height);

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    // The picture drawn for a sprite name (RGBA, top row first), in place of the drawn one.
    void SetImage(std::string_view name, const uint8_t* rgba, int width, int height);
    // Draws a widget's 3D preview; the UI's GL state is set again afterwards.
    using ViewPainter = std::function<void(const UiSceneView& view)>;

    // Draws over the window framebuffer of `width` x `height` pixels. `images` may be null:
    // runtime pictures then draw as the placeholder. Each of the list's previews is handed to
    // `paintView` after the quads emitted before it (none drawn without a painter).
    void Draw(const DrawList& list, int width, int height, ImageCache* images = nullptr,
              const ViewPainter& paintView = {});
    int drawCalls() const { return drawCalls_; }
    // How long drawing the sprite atlas took (milliseconds; 0 until it was needed).
    double atlasBuildMs() const { return atlasBuildMs_; }

  private:
    struct Vertex {
        float x, y, u, v;
        uint8_t color[4], outline[4], shadow[4];
        float mode, edge, softness;  // outline level and smoothing in the distance channel's units
        float shadowU, shadowV;      // the shadow's shift, atlas uv
    };
    struct Texture {
        GLuint id = 0;
        uint64_t version = 0;  // of the runtime picture it holds
        bool opaque = false;   // no see-through pixels
    };
    // Where an image id's pixels are: a texture and the part of it the sprite covers.
    struct Resolved {
        GLuint texture = 0;
        UiRect cell{0, 0, 1, 1};
        bool opaque = false;
    };

    // The order the quads are drawn in: overlapping quads as listed, the rest grouped by batch.
    void BuildOrder(const DrawList& list);
    uint32_t BatchOf(const UiQuad& q);
    void BeginState(int width, int height);
    void EndState();
    void UploadAtlas(const UiGlyphAtlasView& atlas);
    static void Upload(Texture& texture, const uint8_t* rgba, int width, int height, bool mipmaps);
    // The texture of a drawn sprite: its atlas cell, or (flags, pictures set by name) a texture
    // of its own made the first time it is asked for.
    Resolved SpriteTexture(std::string_view name);
    Resolved RuntimeTexture(const std::string& name, ImageCache* images);
    void BuildSpriteAtlas();
    // A shop item picture's cell in the item atlas; null if there is none. The atlas is drawn a
    // cell or two a frame from the game's first frames on (PaintItemAtlasAhead), and at once,
    // whatever is left of it, should the shop show before it is done.
    const UiRect* ItemPicture(std::string_view name);
    void PaintItemAtlasAhead();
    void FinishItemAtlas();
    // This frame's texture for every image id of the list.
    void ResolveImages(const DrawList& list, ImageCache* images);
    // Deletes the textures of runtime pictures the image cache has let go of.
    void ForgetReleasedPictures(const ImageCache& images);
    void AppendQuad(const UiQuad& quad);
    // The quad, or the parts of it round its hole (see QuadOcclusion::Holes) when it has one.
    void AppendVisible(const UiQuad& quad, const UiRect& hole);
    // Whether a quad is a glyph drawn with its outline or shadow (the text program's).
    bool IsOutlinedGlyph(const UiQuad& q) const;
    UiProgram QuadProgram(const UiQuad& q) const { return ProgramFor(q, IsOutlinedGlyph(q)); }
    // The outline and shadow terms of such a glyph.
    void GlyphEffects(const UiQuad& q, Vertex& v) const;
    void Flush(const UiQuad& first, int height);
    // Draws, clipped away, one batch of each program with each kind of texture it samples, so that
    // the driver prepares them during the loading page rather than in the frame a page first
    // needs one (a photo's first frame paid 40 ms for it).
    void WarmPrograms(int width, int height);
    // Marks the quads a later opaque one paints over (see QuadOcclusion): they are not drawn.
    void MarkHidden(const DrawList& list, int width, int height);
    bool IsOpaque(const UiQuad& q) const;
    // The texture an image quad samples (0 for flat colours and text, which sample none of it).
    GLuint QuadTexture(const UiQuad& quad) const;

    const GlProgram& Program(UiProgram program) const;

    GlProgram program_;         // flat colours, plain glyphs, pictures
    GlProgram textProgram_;     // glyphs with their outline and shadow
    GlProgram flatProgram_;     // large flat colours
    GlProgram pictureProgram_;  // large pictures
    GlProgram glyphProgram_;    // plain glyphs
    GLuint usedProgram_ = 0;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    uint64_t atlasVersion_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0, atlasChannels_ = 0;  // of the texture as uploaded
    UiGlyphAtlasView atlasView_;  // this frame's, for the glyph quads' distance terms
    bool atlasLoaded_ = false;
    std::map<std::string, Texture, std::less<>> textures_;
    std::vector<Resolved> frameTextures_;  // by image id; [0] unused
    GLuint spriteAtlas_ = 0;
    SpriteAtlas spriteCells_;
    GLuint itemAtlas_ = 0;
    SpriteAtlas itemCells_;
    SpriteAtlasDraft itemDraft_;
    bool itemDraftStarted_ = false;
    double atlasBuildMs_ = 0;
    GLuint batchTexture_ = 0;  // the picture texture of the batch being gathered (0: none yet)
    UiProgram batchProgram_ = UiProgram::mixed;  // the program of the batch being gathered
    unsigned batchModes_ = 0;                    // the modes of its quads, a bit each
    std::vector<const UiSceneView*> viewOrder_;
    // Quads that may share a draw call: one program, picture texture and clip rectangle.
    struct BatchKey {
        UiProgram program = UiProgram::mixed;
        GLuint texture = 0;
        UiRect clip;
    };
    std::vector<BatchKey> keys_;
    std::vector<uint32_t> batchOf_;  // by quad
    std::vector<uint32_t> order_;    // quad indices in drawing order
    std::vector<uint8_t> opaque_;    // by quad
    std::vector<uint8_t> hidden_;    // by quad
    std::vector<UiRect> holes_;      // by quad: the part a later opaque quad paints over
    DrawOrder::Scratch orderScratch_;
    std::vector<Vertex> vertices_;
    size_t capacity_ = 0;
    size_t used_ = 0;        // bytes of the vertex buffer this frame's batches took
    size_t frameBytes_ = 0;  // what all of this frame's quads take
    bool orphaned_ = false;  // whether this frame has its fresh buffer yet
    int drawCalls_ = 0;
    int framesDrawn_ = 0;
};

}  // namespace fr
