/*
 * Loads a font through stb_truetype, measures text with it and rasterises glyphs into the atlas at
 * one of three sizes. GetGlyph looks in glyphs_ first; on a miss it renders coverage, has
 * GlyphDistanceField turn that into texels and writes them to a slot of atlas_. Cached glyphs
 * point at atlas slots, so loading a font and ResetIfFull clear both together. Even const
 * measuring calls fill the caches in Impl, so one Font must not be used by two threads at once.
 */
#include "ui/text/Font.hpp"

#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/resources/MappedFile.hpp"
#include "ui/text/GlyphDistanceField.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fr {

namespace {

// Without a font, layout still needs widths: Latin about half an em, wide scripts a full em.
float EstimatedAdvance(char32_t cp, float size) {
    // The split is where Unicode's CJK blocks begin: at size 20 a Latin letter gets 10 and a CJK
    // character 20.
    return (cp >= 0x2E80 ? 1.0f : 0.5f) * size;
}

// Kept in ascending order: BucketFor takes the first one that fits and falls back to the last.
constexpr int kBuckets[] = {32, 64, 128};

// The font file's bytes, mapped once per process: the loading screen and the game each keep a Font
// (each with its own caches and atlas, used from different threads) over the same bytes, which
// stb_truetype only reads. Mapped, only the pages of the glyphs drawn become resident.
using FontBytes = std::shared_ptr<const MappedFile>;

FontBytes ReadFontFile(const std::filesystem::path& file) {
    static std::mutex mutex;
    // Weak pointers, so the mapping goes away with the last Font that uses it; a later call finds
    // the entry expired and opens the file again.
    static std::map<std::string, std::weak_ptr<const MappedFile>> loaded;
    // Held while the file is opened too, so two threads asking for the same font at once end up
    // sharing one mapping.
    const std::lock_guard lock(mutex);
    const std::string key = file.generic_string();
    if (auto cached = loaded[key].lock()) return cached;
    FontBytes bytes = MappedFile::Open(file);
    // A failed open is not remembered, so the next call tries the file again.
    if (bytes) loaded[key] = bytes;
    return bytes;
}

}  // namespace

// `info` keeps a pointer into the bytes of `data`, so the two live and die together here.
struct Font::Impl {
    FontBytes data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float emScale = 1;  // font units to pixels for an em of 1 pixel
    std::unordered_map<char32_t, int> glyphIndex;
    std::unordered_map<char32_t, float> advanceEm;  // per em of 1

    // Index 0, the font's missing glyph, is cached like the others, so unknown characters are
    // looked up only once.
    int GlyphIndex(char32_t cp) {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphIndex.emplace(cp, index);
        return index;
    }
    float AdvanceEm(char32_t cp) {
        auto it = advanceEm.find(cp);
        if (it != advanceEm.end()) return it->second;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, GlyphIndex(cp), &advance, &bearing);
        // Font units become a share of the em: an advance of 1024 in a 2048-unit em gives 0.5,
        // which is 16 pixels at size 32.
        const float em = static_cast<float>(advance) * emScale;
        advanceEm.emplace(cp, em);
        return em;
    }
};

Font::Font(Log& log) : log_(log) {}
Font::~Font() = default;

bool Font::loaded() const {
    return impl_ != nullptr;
}

bool Font::LoadFromList(const std::filesystem::path& listFile, const std::filesystem::path& assetsRoot) {
    std::ifstream in(listFile);
    if (!in) {
        log_.Error("Font: cannot read the font list " + listFile.generic_string() +
                   "; text will not be drawn");
        return false;
    }
    // With exceptions off, broken JSON yields a discarded value, which is not an object and so
    // ends in the error below.
    const auto list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object() || !list.contains("fonts") || !list["fonts"].is_array()) {
        log_.Error("Font: " + listFile.generic_string() +
                   ": expected {\"fonts\": [\"path\", ...]}; text will not be drawn");
        return false;
    }
    std::string tried;
    for (std::size_t i = 0; i < list["fonts"].size(); ++i) {
        const auto& entry = list["fonts"][i];
        if (!entry.is_string()) {
            log_.Warning("Font: " + listFile.generic_string() + ": /fonts/" + std::to_string(i) +
                         ": not a string");
            continue;
        }
        std::filesystem::path candidate(entry.get<std::string>());
        if (candidate.is_relative()) candidate = assetsRoot / candidate;
        tried += (tried.empty() ? "" : ", ") + candidate.generic_string();
        // The first candidate that loads wins; the rest of the list is not looked at.
        if (TryLoad(candidate)) return true;
    }
    log_.Error("Font: no usable font in " + listFile.generic_string() + " (tried: " + tried +
               "); text will not be drawn");
    return false;
}

bool Font::LoadFile(const std::filesystem::path& file) {
    if (TryLoad(file)) return true;
    log_.Error("Font: cannot load " + file.generic_string() + "; text will not be drawn");
    return false;
}

// Builds the new Impl on the side and swaps it in only after every check has passed, so a failed
// load leaves the current font and its glyphs as they were.
bool Font::TryLoad(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->data = ReadFontFile(file);
    if (!impl->data) return false;
    // A collection holds several faces; the first one is the regular face.
    const unsigned char* bytes = impl->data->data();
    if (impl->data->size() < 12) return false;  // not even a font header
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, bytes, offset)) return false;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    impl_ = std::move(impl);
    path_ = file.generic_string();
    // Cached glyphs and atlas pixels belong to the previous font, and the keys do not say which
    // font they came from.
    glyphs_.clear();
    atlas_.Reset();
    return true;
}

float Font::Ascent(float size) const {
    return impl_ ? static_cast<float>(impl_->ascent) * impl_->emScale * size : 0.9f * size;
}

float Font::Descent(float size) const {
    // The font's descent is negative below the baseline, hence the sign change: -400 in a
    // 2000-unit em gives 4 at size 20.
    return impl_ ? static_cast<float>(-impl_->descent) * impl_->emScale * size : 0.3f * size;
}

float Font::LineHeight(float size) const {
    if (!impl_) return 1.2f * size;
    // Subtracting the negative descent adds it: 1900, -500 and no gap in a 2000-unit em give 24 at
    // size 20.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale * size;
}

float Font::Advance(char32_t cp, float size) const {
    return impl_ ? impl_->AdvanceEm(cp) * size : EstimatedAdvance(cp, size);
}

bool Font::HasGlyph(char32_t cp) const {
    return impl_ && impl_->GlyphIndex(cp) != 0;
}

// The padding is added on both sides: a 30x40 letter in bucket 64 takes a 54x64 slot.
int Font::PaddingFor(int bucket) {
    // Outlines are drawn a fixed share of the em wide, so larger buckets need more room; the
    // smallest still fits a thick outline on small print.
    return bucket <= 32 ? 8 : bucket <= 64 ? 12 : 16;
}

int Font::BucketFor(float pixelSize) {
    for (int bucket : kBuckets) {
        // A glyph may be enlarged by up to 15 percent before the next bucket is used: 36 pixels
        // stays in bucket 32, 37 goes to 64. Above 147.2 the 128 bucket is simply scaled up
        // further.
        if (pixelSize <= bucket * 1.15f) return bucket;
    }
    return kBuckets[std::size(kBuckets) - 1];
}

// The reference points into glyphs_ or at blank_. Adding glyphs leaves it good, but a reference
// into glyphs_ dangles once ResetIfFull clears the map or another font is loaded.
const Glyph& Font::GetGlyph(char32_t cp, int bucket) {
    if (!impl_) return blank_;
    const uint64_t key = (static_cast<uint64_t>(bucket) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    const int index = impl_->GlyphIndex(cp);
    const float scale = impl_->emScale * static_cast<float>(bucket);
    Glyph glyph;
    glyph.bucket = bucket;
    glyph.advance = impl_->AdvanceEm(cp) * static_cast<float>(bucket);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has an empty box: it takes no atlas room, yet is cached with its advance and stays
    // invalid.
    if (w > 0 && h > 0) {
        const int pad = PaddingFor(bucket);
        const auto slot = atlas_.Allocate(w + 2 * pad, h + 2 * pad);
        if (!slot) {
            // Not cached: after the atlas starts over the glyph is rasterised again.
            full_ = true;
            return blank_;
        }
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, index);
        const std::vector<uint8_t> texels =
            GlyphDistanceField::Build(bitmap.data(), w, h, pad, GlyphAtlas::kDistanceRange);
        // The texels include the padding, so their stride is the slot's width, not the letter's
        // `w`.
        atlas_.Write(*slot, texels.data(), slot->w);
        // The stored slot is narrowed to the letter itself, so it lines up with x0 and y0; `pad`
        // lets a caller widen it again.
        glyph.slot = {slot->x + pad, slot->y + pad, w, h};
        glyph.pad = pad;
        glyph.x0 = static_cast<float>(x0);
        glyph.y0 = static_cast<float>(y0);
        glyph.valid = true;
    }
    return glyphs_.emplace(key, glyph).first->second;
}

// Slots are handed out afresh after this, so texture coordinates taken from earlier glyphs no
// longer match the atlas.
void Font::ResetIfFull() {
    if (!full_) return;
    log_.Debug("Font: glyph atlas full, starting it over");
    atlas_.Reset();
    glyphs_.clear();
    full_ = false;
}

}  // namespace fr
