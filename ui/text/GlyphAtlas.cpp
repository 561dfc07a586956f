#include "ui/text/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_rect_pack.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fr {

namespace {
constexpr int kPadding = 1;  // keeps bilinear filtering from bleeding a neighbour in
}

// The packer works over the atlas's largest size; the bitmap only has the rows used so far.
struct GlyphAtlas::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;

    Packer(int width, int height) : nodes(static_cast<std::size_t>(width)) { Start(width, height); }
    void Start(int width, int height) {
        // As many nodes as columns: glyph widths are kept exact instead of rounded up.
        stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
        // Lowest place first, so the atlas grows only when the rows it has are full.
        stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    }
};

GlyphAtlas::GlyphAtlas(int width, int maxHeight, int initialHeight)
    : width_(std::max(16, width)),
      maxHeight_(std::max(16, maxHeight)),
      height_(std::clamp(initialHeight, 16, maxHeight_)),
      growRows_(height_),
      pixels_(static_cast<std::size_t>(width_) * height_ * kChannels, 0),
      packer_(std::make_unique<Packer>(width_, maxHeight_)) {}

GlyphAtlas::~GlyphAtlas() = default;

std::optional<AtlasSlot> GlyphAtlas::Allocate(int w, int h) {
    if (w <= 0 || h <= 0) return AtlasSlot{0, 0, 0, 0};
    stbrp_rect rect{0, w + kPadding, h + kPadding, 0, 0, 0};
    if (rect.w > width_ || rect.h > maxHeight_) return std::nullopt;
    if (!stbrp_pack_rects(&packer_->context, &rect, 1) || !rect.was_packed) return std::nullopt;
    GrowTo(rect.y + rect.h);
    return AtlasSlot{rect.x, rect.y, w, h};
}

void GlyphAtlas::GrowTo(int rows) {
    if (rows <= height_) return;
    const int steps = (rows - height_ + growRows_ - 1) / growRows_;
    height_ = std::min(maxHeight_, height_ + steps * growRows_);
    // Rows are stored top to bottom, so growing keeps every glyph's pixel position. Reserved
    // first: resize alone would leave room for twice the old size.
    const std::size_t size = static_cast<std::size_t>(width_) * height_ * kChannels;
    std::vector<uint8_t> grown;
    grown.reserve(size);
    grown.assign(pixels_.begin(), pixels_.end());
    grown.resize(size, 0);
    pixels_ = std::move(grown);
    ++version_;
    takenVersion_ = 0;  // a new size: the whole texture again
}

void GlyphAtlas::Write(const AtlasSlot& slot, const uint8_t* bitmap, int stride) {
    if (!bitmap || slot.w <= 0 || slot.h <= 0) return;
    for (int row = 0; row < slot.h; ++row) {
        std::memcpy(&pixels_[(static_cast<std::size_t>(slot.y + row) * width_ + slot.x) * kChannels],
                    bitmap + static_cast<std::size_t>(row) * stride * kChannels,
                    static_cast<std::size_t>(slot.w) * kChannels);
    }
    ++version_;
    MarkChanged(slot.y, slot.y + slot.h);
}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    packer_->Start(width_, maxHeight_);
    ++version_;
    ++generation_;
    MarkChanged(0, height_);
}

void GlyphAtlas::MarkChanged(int top, int bottom) {
    if (changedBottom_ <= changedTop_) {
        changedTop_ = top;
        changedBottom_ = bottom;
        return;
    }
    changedTop_ = std::min(changedTop_, top);
    changedBottom_ = std::max(changedBottom_, bottom);
}

UiGlyphAtlasView GlyphAtlas::TakeChanges() {
    UiGlyphAtlasView view = View();
    view.changedSince = takenVersion_;
    view.changedTop = takenVersion_ ? changedTop_ : 0;
    view.changedBottom = takenVersion_ ? changedBottom_ : height_;
    takenVersion_ = version_;
    changedTop_ = changedBottom_ = 0;
    return view;
}

}  // namespace fr
