#pragma once
// One two-channel bitmap that glyphs are packed into (a skyline packer: each glyph goes as high up
// as it fits, so glyphs of mixed heights leave few gaps): per pixel the glyph's coverage and how
// far the pixel lies outside the glyph's edge (the distance channel that outlines and shadows are
// drawn from). It starts small and grows by its starting height, up to a bound, only when a glyph
// does not fit in the rows it has; when nothing more fits the caller resets it and rasterises
// again. `version` changes whenever pixels change, `generation` on every reset, so cached glyph
// positions from an older generation are known to be stale.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/render/DrawList.hpp"

namespace fr {

struct AtlasSlot {
    int x = 0, y = 0, w = 0, h = 0;  // pixels
};

class GlyphAtlas {
  public:
    static constexpr int kChannels = 2;  // coverage, outside distance
    // Atlas pixels the distance channel's 0..255 spans: 255 on or inside the edge, falling to 0
    // this far outside it.
    static constexpr float kDistanceRange = 16.0f;

    explicit GlyphAtlas(int width = 1024, int maxHeight = 2048, int initialHeight = 256);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // A free w x h area (with a one-pixel gap around it), or nullopt when the atlas is full.
    std::optional<AtlasSlot> Allocate(int w, int h);
    // Copies a w x h two-channel bitmap (coverage, distance interleaved; row stride `stride`
    // pixels) into a slot.
    void Write(const AtlasSlot& slot, const uint8_t* bitmap, int stride);
    // Empties the atlas (same size); bumps generation and version.
    void Reset();

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t version() const { return version_; }
    uint64_t generation() const { return generation_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    UiGlyphAtlasView View() const {
        return {pixels_.data(), width_, height_, version_, kChannels, kDistanceRange, 0, 0, 0};
    }
    // The view with the rows changed since the last call (a growth or reset counts as all of
    // them), then starts collecting changes afresh: the canvas takes it once a frame.
    UiGlyphAtlasView TakeChanges();

  private:
    struct Packer;
    // Grows (by the starting height, at most to the bound) until `rows` rows exist.
    void GrowTo(int rows);

    int width_;
    int maxHeight_;
    int height_;
    int growRows_;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<Packer> packer_;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
    uint64_t takenVersion_ = 0;  // the version at the last TakeChanges
    int changedTop_ = 0, changedBottom_ = 0;
    void MarkChanged(int top, int bottom);
};

}  // namespace fr
