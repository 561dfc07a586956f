#include "ui/text/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

namespace fr {

namespace {
constexpr int kPadding = 1;  // keeps bilinear filtering from bleeding a neighbour in
}

GlyphAtlas::GlyphAtlas(int width, int maxHeight, int initialHeight)
    : width_(std::max(16, width)),
      maxHeight_(std::max(16, maxHeight)),
      height_(std::clamp(initialHeight, 16, maxHeight_)),
      pixels_(static_cast<std::size_t>(width_) * height_ * kChannels, 0) {}

std::optional<AtlasSlot> GlyphAtlas::Allocate(int w, int h) {
    if (w <= 0 || h <= 0) return AtlasSlot{0, 0, 0, 0};
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > width_ || ph > maxHeight_) return std::nullopt;
    // Best shelf: the lowest one tall enough that wastes little height.
    for (auto& shelf : shelves_) {
        if (shelf.h >= ph && shelf.h <= ph + ph / 3 + 2 && shelf.x + pw <= width_) {
            AtlasSlot slot{shelf.x, shelf.y, w, h};
            shelf.x += pw;
            return slot;
        }
    }
    while (nextShelfY_ + ph > height_) {
        if (!Grow()) return std::nullopt;
    }
    shelves_.push_back({nextShelfY_, ph, pw});
    AtlasSlot slot{0, nextShelfY_, w, h};
    nextShelfY_ += ph;
    return slot;
}

bool GlyphAtlas::Grow() {
    if (height_ >= maxHeight_) return false;
    height_ = std::min(maxHeight_, height_ * 2);
    // Rows are stored top to bottom, so growing keeps every glyph's pixel position.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * kChannels, 0);
    ++version_;
    takenVersion_ = 0;  // a new size: the whole texture again
    return true;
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
    shelves_.clear();
    nextShelfY_ = 0;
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
