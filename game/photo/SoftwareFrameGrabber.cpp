#include "game/photo/SoftwareFrameGrabber.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The bitmap font's code lives here, private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace fr {
namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rows run from the top, three bytes a pixel: at width 270, x 2 and y 1 start at byte (270 + 2) *
// 3 = 816. Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128.
void Put(FramePicture& p, int x, int y, Rgb c) {
    // Clipping here lets callers draw past the edges, as a long caption at the smallest scale
    // does.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
    p.rgb[i] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    p.rgb[i + 1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    p.rgb[i + 2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Sky from deep blue to a warm horizon, then a grey road narrowing towards the horizon.
void PaintScene(FramePicture& p) {
    const int horizon = p.height * 11 / 20;
    const Rgb top{0.12f, 0.30f, 0.70f}, low{0.98f, 0.66f, 0.36f}, grass{0.20f, 0.55f, 0.25f},
        road{0.35f, 0.35f, 0.38f}, line{0.95f, 0.95f, 0.95f};
    for (int y = 0; y < p.height; ++y) {
        if (y < horizon) {
            const Rgb c = Mix(top, low, static_cast<float>(y) / static_cast<float>(horizon));
            for (int x = 0; x < p.width; ++x) Put(p, x, y, c);
            continue;
        }
        const float depth = static_cast<float>(y - horizon) / static_cast<float>(p.height - horizon);
        // Half the road's width grows from 6% of the picture at the horizon towards 50% at the
        // bottom: from about 16 to 135 pixels at width 270.
        const float half = (0.06f + 0.44f * depth) * static_cast<float>(p.width);
        const float centre = static_cast<float>(p.width) * 0.5f;
        for (int x = 0; x < p.width; ++x) {
            const float dx = std::fabs(static_cast<float>(x) - centre);
            Rgb c = dx < half ? road : grass;
            // Depth stays below 1, giving bands 0 to 11, of which the even ones are painted: six
            // dashes. In a picture 480 high, each band is 216 / 12 = 18 rows.
            if (dx < half * 0.03f && static_cast<int>(depth * 12.0f) % 2 == 0) c = line;
            Put(p, x, y, c);
        }
    }
}

// The caption in the bitmap font, scaled to fill most of the picture's width, with a shadow.
void PaintCaption(FramePicture& p, const std::string& caption) {
    if (caption.empty()) return;
    // The font functions take a non-const char pointer, hence the copy.
    std::string text = caption;
    std::vector<char> buffer(64 * 1024);
    const int quads =
        stb_easy_font_print(0, 0, text.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    // At least 1, because the scale divides by it.
    const int textWidth = std::max(1, stb_easy_font_width(text.data()));
    // Text 54 units wide in a 270 pixel picture gets scale 216 / 54 = 4 and starts at x 27. Below
    // scale 1 the font would lose strokes, so long text overhangs instead.
    const float scale = std::max(1.0f, static_cast<float>(p.width) * 0.8f / static_cast<float>(textWidth));
    const float left = (static_cast<float>(p.width) - static_cast<float>(textWidth) * scale) * 0.5f;
    const float top = static_cast<float>(p.height) * 0.3f;
    const auto* vertices = reinterpret_cast<const float*>(buffer.data());
    // The shadow is painted first so that the bright text covers it; at scale 4 it is shifted by
    // 0.12 * 4 * 4 = 1.92 pixels.
    for (const auto& [offset, colour] :
         {std::pair{0.12f, Rgb{0.1f, 0.1f, 0.1f}}, std::pair{0.0f, Rgb{1, 0.85f, 0.1f}}}) {
        const float shift = offset * scale * 4.0f;
        for (int q = 0; q < quads; ++q) {
            const float* v = vertices + q * 16;  // four vertices of x, y, z and a packed colour
            const int x0 = static_cast<int>(left + v[0] * scale + shift);
            const int y0 = static_cast<int>(top + v[1] * scale + shift);
            // Floats 8 and 9 belong to the third vertex, the corner opposite the first, so two
            // vertices give the whole rectangle.
            const int x1 = static_cast<int>(left + v[8] * scale + shift);
            const int y1 = static_cast<int>(top + v[9] * scale + shift);
            for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y)
                for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x) Put(p, x, y, colour);
        }
    }
}

}  // namespace

SoftwareFrameGrabber::SoftwareFrameGrabber(std::function<std::string()> caption)
    : caption_(std::move(caption)) {}

FramePicture SoftwareFrameGrabber::Paint(int width, const std::string& caption) {
    FramePicture p;
    p.width = std::clamp(width, 16, 4096);
    // Whole-number division: width 270 gives height 480.
    p.height = p.width * 16 / 9;
    p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3, 0);
    PaintScene(p);
    PaintCaption(p, caption);
    return p;
}

void SoftwareFrameGrabber::Request(int maxWidth) {
    // The smaller limit wins, so a request for 540 is painted 270 wide. A new request replaces a
    // picture nobody took.
    pending_ = Paint(std::min(maxWidth, kMaxWidth), caption_ ? caption_() : std::string());
    ready_ = true;
}

// Without a waiting picture, `out` is left untouched.
bool SoftwareFrameGrabber::Take(FramePicture& out) {
    if (!ready_) return false;
    ready_ = false;
    out = std::move(pending_);
    pending_ = FramePicture{};
    return true;
}

}  // namespace fr
