/*
 * Pads a coverage bitmap, finds for the pixels around the glyph how far its edge is, and packs
 * coverage and distance as byte pairs. Build copies the bitmap into a zero-filled float grid and
 * moves it into a Sweeper, whose constructor seeds the covered pixels. Run has to come before
 * Distance is read, because until then an uncovered pixel still holds infinity.
 */
#include "ui/text/GlyphDistanceField.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace fr {

namespace {

// An x of -1 marks a pixel that no seed has reached; its infinite distance loses to any finite
// candidate in Relax.
struct Seed {
    float distance = std::numeric_limits<float>::infinity();
    int x = -1, y = -1;  // the covered pixel the distance is measured to
};

class Sweeper {
  public:
    Sweeper(std::vector<float> coverage, int w, int h) : coverage_(std::move(coverage)), w_(w), h_(h) {
        seeds_.resize(coverage_.size());
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const float c = coverage_[Index(x, y)];
                // The edge crosses a covered pixel where its coverage says: through its centre at
                // one half, at its far side when it is full.
                if (c > 0.0f) seeds_[Index(x, y)] = {0.5f - c, x, y};
            }
        }
    }

    // Each table names only neighbours that its loop order has already visited, so a seed can
    // travel across the whole grid in one pass. A loop direction and its table must be changed
    // together.
    void Run() {
        static constexpr int forward[4][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
        static constexpr int backward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) Relax(x, y, forward);
        for (int y = h_ - 1; y >= 0; --y)
            for (int x = w_ - 1; x >= 0; --x) Relax(x, y, backward);
    }

    float Distance(int x, int y) const { return seeds_[Index(x, y)].distance; }
    float Coverage(int x, int y) const { return coverage_[Index(x, y)]; }

  private:
    int Index(int x, int y) const { return y * w_ + x; }

    void Relax(int x, int y, const int (&neighbours)[4][2]) {
        // A covered pixel's own edge is always its nearest: only uncovered ones take a neighbour's.
        if (coverage_[Index(x, y)] > 0.0f) return;
        Seed& here = seeds_[Index(x, y)];
        for (const auto& n : neighbours) {
            const int nx = x + n[0], ny = y + n[1];
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            const Seed& there = seeds_[Index(nx, ny)];
            if (there.x < 0 || (there.x == here.x && there.y == here.y)) continue;
            const int dx = x - there.x, dy = y - there.y;
            // Measured afresh from the seed, not summed step by step. A full seed 3 across and 4
            // down gives 5 + 0.5 - 1 = 4.5; at coverage 0.25 it gives 5.25.
            const float d = Length(dx * dx + dy * dy) + 0.5f - coverage_[Index(there.x, there.y)];
            if (d < here.distance) here = {d, there.x, there.y};
        }
    }

    static float Length(int squared) {
        // Most seeds are a few pixels away: a table spares the square root.
        static const auto table = [] {
            std::array<float, 2048> roots{};
            for (size_t i = 0; i < roots.size(); ++i) roots[i] = std::sqrt(static_cast<float>(i));
            return roots;
        }();
        // An offset of 45 pixels along one axis (2025) is still looked up; 46 (2116) is computed.
        return squared < static_cast<int>(table.size()) ? table[static_cast<size_t>(squared)]
                                                        : std::sqrt(static_cast<float>(squared));
    }

    std::vector<float> coverage_;
    std::vector<Seed> seeds_;
    int w_, h_;
};

}  // namespace

std::vector<uint8_t> GlyphDistanceField::Build(const uint8_t* coverage, int w, int h, int pad, float range) {
    w = std::max(0, w);
    h = std::max(0, h);
    pad = std::max(0, pad);
    // A 10 x 12 bitmap with pad 4 becomes 18 x 20 texels, 720 bytes.
    const int pw = w + 2 * pad, ph = h + 2 * pad;
    std::vector<float> padded(static_cast<size_t>(pw) * ph, 0.0f);
    // Null coverage leaves the grid at zero, so with a positive range both channels come out as 0.
    if (coverage) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                padded[static_cast<size_t>(y + pad) * pw + x + pad] =
                    coverage[static_cast<size_t>(y) * w + x] / 255.0f;
    }
    Sweeper sweeper(std::move(padded), pw, ph);
    sweeper.Run();
    std::vector<uint8_t> texels(static_cast<size_t>(pw) * ph * 2);
    const float scale = range > 0 ? 1.0f / range : 0.0f;
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            const size_t i = (static_cast<size_t>(y) * pw + x) * 2;
            const float d = sweeper.Distance(x, y);
            // With range 16, a distance of 4 gives 0.75 and is stored as 191; negative distances
            // inside the edge clamp to 255.
            const float near = std::clamp(1.0f - d * scale, 0.0f, 1.0f);  // no seed at all: infinitely far
            texels[i] = static_cast<uint8_t>(sweeper.Coverage(x, y) * 255.0f + 0.5f);
            texels[i + 1] = static_cast<uint8_t>(near * 255.0f + 0.5f);
        }
    }
    return texels;
}

}  // namespace fr
