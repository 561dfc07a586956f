#pragma once
// The game's one font, rasterised on the CPU into a glyph atlas on demand. Glyphs are kept at a
// few base pixel sizes (size buckets) and their quads scaled to the size drawn, which keeps the
// atlas small (bounded at 1024x2048) while text stays crisp.
//
// The font file is found through a list of candidates (assets/ui/fonts.json:
// {"fonts": ["<path>", ...]}, relative paths taken from the assets folder); a collection file
// uses its first face. Without a font every call still answers: no glyphs, estimated advances.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/text/GlyphAtlas.hpp"

namespace fr {

class Log;

struct Glyph {
    bool valid = false;    // false: nothing to draw (space, missing from the atlas)
    AtlasSlot slot;        // the glyph's pixels in the atlas (its bitmap box)
    int pad = 0;           // atlas pixels around `slot` that hold its distance channel only
    float x0 = 0, y0 = 0;  // bitmap offset from the pen position, in bucket pixels, y down
    float advance = 0;     // in bucket pixels
    int bucket = 0;        // pixel size the glyph was rasterised at
};

class Font {
  public:
    explicit Font(Log& log);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Tries each candidate in the list file; false (one error logged) when none loads.
    bool LoadFromList(const std::filesystem::path& listFile, const std::filesystem::path& assetsRoot);
    bool LoadFile(const std::filesystem::path& file);
    bool loaded() const;
    const std::string& path() const { return path_; }

    // Line metrics for an em size in pixels (units of whatever the size is given in).
    float Ascent(float size) const;
    float Descent(float size) const;  // positive, below the baseline
    float LineHeight(float size) const;
    // Horizontal advance of a code point at an em size.
    float Advance(char32_t cp, float size) const;
    bool HasGlyph(char32_t cp) const;

    // Bucket (rasterised pixel size) used for text drawn at `pixelSize` on screen.
    static int BucketFor(float pixelSize);
    // Atlas pixels of distance channel kept around each glyph of a bucket: how wide an outline
    // plus shadow shift one quad can draw.
    static int PaddingFor(int bucket);
    // The glyph in the atlas, rasterised now if needed; an invalid glyph when it is blank or the
    // atlas is full (full() turns true, and the next ResetIfFull() starts the atlas over).
    const Glyph& GetGlyph(char32_t cp, int bucket);
    bool full() const { return full_; }
    // Called between frames by the canvas: clears the atlas after it ran full.
    void ResetIfFull();

    GlyphAtlas& atlas() { return atlas_; }
    const GlyphAtlas& atlas() const { return atlas_; }

  private:
    struct Impl;
    bool TryLoad(const std::filesystem::path& file);
    Log& log_;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    GlyphAtlas atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // key: bucket << 32 | code point
    Glyph blank_;
    bool full_ = false;
};

}  // namespace fr
