/*
 * Lays out a tree of widgets, turns it into a list of quads for drawing, and routes pointer and
 * keyboard input to the widgets. BuildDrawList first runs Layout, which works out rects and screen
 * maps from the root down, and then has Builder walk the tree in painting order. Hit tests also
 * run Layout but search in reverse order, so what is painted last is hit first. PointerDown stores
 * the targets of a press, which PointerMove and PointerUp then use. Those targets are kept with a
 * life token, because callbacks may destroy widgets between events.
 */
#include "ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"
#include "ui/LayoutArranger.hpp"
#include "ui/text/Font.hpp"

namespace fr {

namespace {

// Rects that lie apart give a size of zero, never a negative one: 0 to 10 and 20 to 30 lead to x0
// = 20 and x1 = 10, and the width becomes 0.
UiRect Intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The comparisons are strict, so rects that only share an edge do not overlap. A rect of zero size
// that lies inside the other one does.
bool Overlaps(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Maps all four corners, because a rotation or the flip of y can make any of them the lowest or
// highest. The result is upright and may be larger than the widget: a square of side 10 turned by
// 45 degrees gets bounds about 14.1 wide.
UiRect Bounds(const Affine2& map, const UiRect& r) {
    const Vec2 corners[] = {map.Apply({r.x, r.y}), map.Apply({r.x + r.w, r.y}), map.Apply({r.x, r.y + r.h}),
                            map.Apply({r.x + r.w, r.y + r.h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Does not ask whether the control is interactable, so a disabled button still stops the search
// and its press does not pass to a control further up.
bool IsHandler(const Widget& w) {
    return w.button() || w.toggle() || w.slider() || w.input();
}

}  // namespace

// The raw pointer is given out only while the life token holds, so a widget destroyed between two
// events reads as null and is not touched.
Widget* Canvas::Tracked::Get() const {
    return widget && !life.expired() ? widget : nullptr;
}

// Walks the tree once per frame and appends the quads of what is visible.
class Canvas::Builder {
  public:
    Builder(Canvas& canvas, DrawList& out) : canvas_(canvas), out_(out) {}

    void Draw(const Widget& w, float parentAlpha, const UiRect& clip) {
        if (!w.activeSelf()) return;
        const float alpha = parentAlpha * w.alpha;
        if (alpha <= 0.0f) return;  // a fully transparent group draws nothing below it
        // Governs only what the widget draws itself. Children may lie outside their parent's rect,
        // so the walk goes on below a widget that is out of view.
        const bool visible = Overlaps(w.screenRect(), clip);
        if (visible) DrawOwn(w, alpha, clip);
        if (const SceneView* view = w.sceneView(); view && view->subject && visible) AddView(w, *view, clip);
        UiRect inner = clip;
        if (w.mask()) {
            // Clips to the upright screen bounds, so a rotated mask lets through everything in the
            // box around it. The mask's own image was drawn above with the outer clip.
            inner = Intersect(clip, w.screenRect());
            if (inner.w <= 0 || inner.h <= 0) return;  // everything below is clipped away
        }
        // Children come after the widget's own image and text and in list order, so later siblings
        // cover earlier ones. HitWidget relies on this order.
        for (const auto& child : w.children()) Draw(*child, alpha, inner);
        // Comes after the children so that the caret lies over the text, which is itself a child
        // of the field.
        if (const InputField* field = w.input(); field && field->focused() && visible)
            DrawCaret(w, *field, alpha, inner);
    }

  private:
    void DrawOwn(const Widget& w, float alpha, const UiRect& clip) {
        // A mask that does not show its graphic loses only its image; its text is still drawn and
        // its clipping still applies.
        if (const Image* image = w.image(); image && (!w.mask() || w.mask()->showGraphic))
            DrawImage(w, *image, alpha, clip);
        if (const Text* text = w.text()) DrawText(w, *text, alpha, clip);
    }

    // A quad for a rect in the widget's own space (y up).
    UiQuad QuadFor(const Widget& w, const UiRect& local) const {
        // A quad is an upright rect plus a rotation about its centre, so the map is taken apart:
        // the mapped centre gives the place, the axis lengths the size, and the x axis the angle.
        const Affine2& m = w.localToScreen();
        const Vec2 centre = m.Apply({local.x + local.w * 0.5f, local.y + local.h * 0.5f});
        // The lengths of the mapped axes are free of rotation and sign, so the flip of y does not
        // make the height negative. With a = 2 and d = -2, a 10x4 rect becomes 20x8.
        const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        UiQuad q;
        const float w_ = local.w * sx, h_ = local.h * sy;
        q.rect = {centre.x - w_ * 0.5f, centre.y - h_ * 0.5f, w_, h_};
        // The sign of b is turned because screen y runs down. At canvas scale s, a widget turned
        // by 30 degrees has b = -s * sin 30, and the result is 30 again.
        const float degrees = std::atan2(-m.b, m.a) * Mathf::Rad2Deg;
        // Takes rounding noise out, so that a widget without rotation gets exactly 0.
        q.rotation = std::fabs(degrees) < 1e-4f ? 0.0f : degrees;
        return q;
    }

    void AddView(const Widget& w, const SceneView& view, const UiRect& clip) {
        UiSceneView v;
        v.rect = w.screenRect();
        v.clip = clip;
        v.subject = view.subject;
        v.target = view.target;
        v.yawDeg = view.yawDeg;
        v.pitchDeg = view.pitchDeg;
        v.distance = view.distance;
        v.fovDeg = view.fovDeg;
        v.ambient = view.ambient;
        v.clearBackground = view.clearBackground;
        // The number of quads so far marks the view's place in the painting order: after the
        // widget's own image and text, before its children.
        v.quadIndex = out_.quads.size();
        out_.views.push_back(v);
    }

    void DrawImage(const Widget& w, const Image& image, float alpha, const UiRect& clip) {
        Color color = image.color;
        if (const Button* button = w.button()) color = button->Shade(color);
        color.a *= alpha;
        if (color.a <= 0.0f) return;
        float fill = 1.0f;
        if (image.fillHorizontal) {
            // A fill that is NaN or infinite shows the whole image; finite values are limited to 0
            // to 1.
            fill = std::isfinite(image.fillAmount) ? Mathf::Clamp01(image.fillAmount) : 1.0f;
            if (fill <= 0.0f) return;
        }
        // Carries only the look (colour, clip, texture, image id). AddPiece copies these and works
        // out the rect and rotation for each piece.
        UiQuad q;
        q.color = color;
        q.clip = clip;
        if (!image.sprite.empty()) {
            q.texture = UiTexture::image;
            q.imageId = canvas_.ImageId(image.sprite);
        }
        if (image.sliced()) {
            DrawSliced(w, image, fill, q);
            return;
        }
        UiRect local = w.localRect();
        // Width and u range shrink by the same factor, so the image is cut off on the right and
        // not squeezed: at 0.25 a 200 wide image shows its left quarter in 50 units.
        local.w *= fill;
        AddPiece(w, local, {0, 0, fill, 1}, q);
    }

    // One quad of an image: `local` in the widget's space, `uv` with a top-left origin.
    void AddPiece(const Widget& w, const UiRect& local, const UiRect& uv, const UiQuad& style) {
        UiQuad q = QuadFor(w, local);
        q.uv = uv;
        q.color = style.color;
        q.clip = style.clip;
        q.texture = style.texture;
        q.imageId = style.imageId;
        out_.quads.push_back(q);
    }

    // Nine quads: fixed-size corners, edges stretched along one axis, the middle along both. The
    // fill cuts the columns at the fill line, keeping each column's uvs in step with its width.
    void DrawSliced(const Widget& w, const Image& image, float fill, const UiQuad& style) {
        const UiRect& r = w.localRect();
        // The border on screen and the border in the texture are separate values: the first sets
        // the size of the corners, the second which part of the image they show.
        const UiBorder b = FittedBorder(image.sliceBorder, r);
        const UiBorder& t = image.sliceUv;
        const float xs[] = {r.x, r.x + b.left, r.x + r.w - b.right, r.x + r.w};
        // With each side limited to half the texture, the left and right columns can meet in the
        // middle but not cross.
        const float us[] = {0, Mathf::Clamp(t.left, 0.0f, 0.5f), 1 - Mathf::Clamp(t.right, 0.0f, 0.5f), 1};
        // Rows from the top (y up: the top row has the highest y); v runs down from the top.
        const float ys[] = {r.y + r.h, r.y + r.h - b.top, r.y + b.bottom, r.y};
        const float vs[] = {0, Mathf::Clamp(t.top, 0.0f, 0.5f), 1 - Mathf::Clamp(t.bottom, 0.0f, 0.5f), 1};
        const float cut = r.x + r.w * fill;
        for (int row = 0; row < 3; ++row) {
            const float y0 = ys[row + 1], y1 = ys[row];
            // A border of zero leaves an empty row or column, which would only add quads without
            // area.
            if (y1 - y0 <= 0) continue;
            for (int col = 0; col < 3; ++col) {
                const float x0 = xs[col];
                float x1 = xs[col + 1], u1 = us[col + 1];
                if (x1 - x0 <= 0 || x0 >= cut) continue;
                if (x1 > cut) {
                    // Cuts u in the same proportion as x. For a column from 20 to 80 with u from
                    // 0.2 to 0.8 and a cut at 50, u1 becomes 0.2 + 0.6 * 30 / 60 = 0.5.
                    u1 = us[col] + (u1 - us[col]) * (cut - x0) / (x1 - x0);
                    x1 = cut;
                }
                AddPiece(w, {x0, y0, x1 - x0, y1 - y0},
                         {us[col], vs[row], u1 - us[col], vs[row + 1] - vs[row]}, style);
            }
        }
    }

    // Borders that do not fit the rect shrink together, keeping their ratio.
    static UiBorder FittedBorder(UiBorder b, const UiRect& r) {
        // Negative borders count as zero; otherwise the columns or rows would overlap.
        b = {std::max(0.0f, b.left), std::max(0.0f, b.right), std::max(0.0f, b.top),
             std::max(0.0f, b.bottom)};
        // The sum is kept in a variable because left changes before right is scaled. Borders of 30
        // and 10 in a width of 20 get the factor 0.5 and become 15 and 5.
        if (const float across = b.left + b.right; across > r.w && across > 0) {
            b.left *= r.w / across;
            b.right *= r.w / across;
        }
        if (const float down = b.top + b.bottom; down > r.h && down > 0) {
            b.top *= r.h / down;
            b.bottom *= r.h / down;
        }
        return b;
    }

    // How a pass draws each glyph: moved by `offset` (widget units) in `tint` (each glyph's own
    // colour when null), and, from the atlas's distance channel, with an outline and a shadow
    // around it in the same quad (widths and offsets in widget units, y up).
    struct GlyphPass {
        Vec2 offset;
        // This and the other colour pointers refer to members of the Text being drawn, so a pass
        // must not be kept beyond the DrawText call.
        const Color* tint = nullptr;
        // When false, the letter's own fill gets alpha 0 while its outline and shadow are still
        // drawn.
        bool letters = true;
        const Color* outline = nullptr;
        float outlineWidth = 0;
        const Color* shadow = nullptr;
        Vec2 shadowOffset;
    };
    // Atlas pixels a glyph quad reaches past the letter's box on each side.
    struct Margins {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    void DrawText(const Widget& w, const Text& text, float alpha, const UiRect& clip) {
        if (!canvas_.font_ || !canvas_.font_->loaded()) return;
        const Affine2& m = w.localToScreen();
        // The length of the map's y axis: it takes in the canvas scale, the widget's scale and the
        // sinking of a held button, but no rotation.
        const float pixelsPerUnit = std::sqrt(m.c * m.c + m.d * m.d);
        const UiRect& r = w.localRect();
        const TextLayout& layout =
            text.Layout(canvas_.font_, canvas_.localization_, {r.w, r.h}, pixelsPerUnit);
        const bool outlined = text.outlineWidth > 0;
        if (!outlined && !text.shadow) {
            AddGlyphs(w, layout, r, {}, alpha, clip, pixelsPerUnit);
            return;
        }
        // Gathers the effects for a single pass. The checks below then take out or split off what
        // cannot be drawn together with the letters in one quad.
        GlyphPass under;
        if (outlined) {
            under.outline = &text.outlineColor;
            under.outlineWidth = text.outlineWidth;
        }
        if (text.shadow) {
            under.shadow = &text.shadowColor;
            under.shadowOffset = text.shadowOffset;
        }
        // The outline is tested without the shadow, since a shadow that is too far away can still
        // be split off below.
        if (outlined && !Fits(layout, under.outlineWidth, {}, pixelsPerUnit)) {
            DrawCopies(w, text, layout, r, alpha, clip, pixelsPerUnit);
            return;
        }
        if (text.shadow && !Fits(layout, under.outlineWidth, text.shadowOffset, pixelsPerUnit)) {
            // Too far for the glyph's padding: the shadow goes first, as a copy of the letters.
            GlyphPass shadow;
            shadow.offset = text.shadowOffset;
            shadow.tint = &text.shadowColor;
            AddGlyphs(w, layout, r, shadow, alpha, clip, pixelsPerUnit);
            under.shadow = nullptr;
            under.shadowOffset = Vec2::zero;
        }
        // Reached when the shadow was the only effect and has just been drawn as a copy, so only
        // the letters are left.
        if (!under.outline && !under.shadow) {
            AddGlyphs(w, layout, r, {}, alpha, clip, pixelsPerUnit);
            return;
        }
        if (UnderReachesNeighbour(layout, under, pixelsPerUnit)) {
            // One glyph's outline would cover the next one's letter: outlines first, then letters.
            under.letters = false;
            AddGlyphs(w, layout, r, under, alpha, clip, pixelsPerUnit);
            AddGlyphs(w, layout, r, {}, alpha, clip, pixelsPerUnit);
            return;
        }
        AddGlyphs(w, layout, r, under, alpha, clip, pixelsPerUnit);
    }

    // Shadow under outline under letters as copies of the glyphs, each pass over all of them so
    // that no outline covers a neighbouring letter: for outlines wider than the atlas keeps room
    // for around a glyph.
    void DrawCopies(const Widget& w, const Text& text, const TextLayout& layout, const UiRect& r, float alpha,
                    const UiRect& clip, float pixelsPerUnit) {
        if (text.shadow) {
            GlyphPass shadow;
            shadow.offset = text.shadowOffset;
            shadow.tint = &text.shadowColor;
            AddGlyphs(w, layout, r, shadow, alpha, clip, pixelsPerUnit);
        }
        // Four diagonal copies around the letter: with the glyphs' soft edges they close into a
        // ring, at half the fill of eight.
        const float e = text.outlineWidth * 0.85f;
        // The copies sit 0.85 widths away along each axis, which is about 1.2 widths along the
        // diagonal: a width of 2 gives e = 1.7 and a distance of 2.4.
        const Vec2 ring[] = {{e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const Vec2& offset : ring) {
            GlyphPass copy;
            copy.offset = offset;
            copy.tint = &text.outlineColor;
            AddGlyphs(w, layout, r, copy, alpha, clip, pixelsPerUnit);
        }
        // The letters come last, in their own colours, so they cover the inner part of the ring.
        AddGlyphs(w, layout, r, {}, alpha, clip, pixelsPerUnit);
    }

    // Canvas units per atlas pixel of a glyph, across and down.
    static Vec2 GlyphScale(const LaidGlyph& g) {
        // For example, 32 atlas pixels laid out over 16 units give 0.5. A glyph without area in
        // the atlas gets 1, so nothing is divided by zero.
        return {g.uv.w > 0 ? g.rect.w / g.uv.w : 1.0f, g.uv.h > 0 ? g.rect.h / g.uv.h : 1.0f};
    }

    // The outline edge is smoothed over about a screen pixel: half of it lies outside the width.
    static float EdgeSoftness(Vec2 scale, float pixelsPerUnit) {
        // The smaller scale gives the larger margin, and the lower limit guards against a widget
        // scaled to zero. With 0.5 units per atlas pixel and 2 screen pixels per unit the quotient
        // is 1, and the softness 0.5 + 0.5 = 1 atlas pixel.
        const float atlasPerScreen = 1.0f / std::max(1e-6f, std::min(scale.x, scale.y) * pixelsPerUnit);
        return 0.5f * atlasPerScreen + 0.5f;
    }

    // The outline needs room on all four sides, a shadow only on the side it falls to. At a scale
    // of 1 and without an outline, a shadow offset of (3, -3) gives sx = 3 and sy = 3, so the quad
    // grows by 3 on the right and at the bottom and by 0 elsewhere.
    static Margins MarginsFor(const LaidGlyph& g, const GlyphPass& pass, float pixelsPerUnit) {
        const Vec2 k = GlyphScale(g);
        const float ring =
            pass.outline ? pass.outlineWidth / std::min(k.x, k.y) + EdgeSoftness(k, pixelsPerUnit) : 0;
        const float sx = pass.shadow ? pass.shadowOffset.x / k.x : 0;
        const float sy = pass.shadow ? -pass.shadowOffset.y / k.y : 0;  // atlas rows run down
        return {std::max(ring, -sx), std::max(ring, sx), std::max(ring, -sy), std::max(ring, sy)};
    }

    // Whether every glyph's padding holds an outline this wide plus a shadow this far away (the
    // shadow is read back from the letter's own padding).
    static bool Fits(const TextLayout& layout, float outlineWidth, Vec2 shadowOffset, float pixelsPerUnit) {
        for (const LaidGlyph& g : layout.glyphs()) {
            const Vec2 k = GlyphScale(g);
            const float ring =
                outlineWidth > 0 ? outlineWidth / std::min(k.x, k.y) + EdgeSoftness(k, pixelsPerUnit) : 0;
            const float sx = std::fabs(shadowOffset.x / k.x), sy = std::fabs(shadowOffset.y / k.y);
            // The quad grows by the larger of outline and shadow, and reading the shadow back
            // reaches its offset further. An outline of 3 and a shadow of 2 need 3 + 2 = 5 atlas
            // pixels. One glyph without that room decides for the whole text, because a pass
            // covers all glyphs.
            if (std::max({ring, sx, sy}) + std::max(sx, sy) > g.pad) return false;
        }
        return true;
    }

    // A glyph's box in the layout grown by its margins (layout units, y down).
    static UiRect Grown(const LaidGlyph& g, const Margins& mg) {
        // Margins are in atlas pixels, so each is scaled back to layout units: 4 pixels at a scale
        // of 0.5 add 2 units.
        const Vec2 k = GlyphScale(g);
        return {g.rect.x - mg.left * k.x, g.rect.y - mg.top * k.y, g.rect.w + (mg.left + mg.right) * k.x,
                g.rect.h + (mg.top + mg.bottom) * k.y};
    }

    static bool UnderReachesNeighbour(const TextLayout& layout, const GlyphPass& pass, float pixelsPerUnit) {
        const auto& glyphs = layout.glyphs();
        // Answering true is right for any text, since outlines first and letters second cannot
        // cover a neighbour; it only costs a second set of quads.
        if (glyphs.size() > 64) return true;  // long text: not worth the pairs
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const UiRect grown = Grown(glyphs[i], MarginsFor(glyphs[i], pass, pixelsPerUnit));
            // Tests each pair both ways, because a shadow to the right can reach the next glyph
            // while that one's shadow does not reach back.
            for (size_t j = 0; j < glyphs.size(); ++j)
                if (j != i && Overlaps(grown, glyphs[j].rect)) return true;
        }
        return false;
    }

    void AddGlyphs(const Widget& w, const TextLayout& layout, const UiRect& r, const GlyphPass& pass,
                   float alpha, const UiRect& clip, float pixelsPerUnit) {
        const bool effects = pass.outline || pass.shadow;
        for (const LaidGlyph& g : layout.glyphs()) {
            // The quad and its uv rect grow by the same number of atlas pixels, so the letter
            // keeps its size and place and only gets more room around it.
            const Margins mg = effects ? MarginsFor(g, pass, pixelsPerUnit) : Margins{};
            const UiRect box = effects ? Grown(g, mg) : g.rect;
            // Box coordinates run down from the top-left corner; the widget's space runs up.
            const UiRect local{r.x + box.x + pass.offset.x, r.y + r.h - box.y - box.h + pass.offset.y, box.w,
                               box.h};
            UiQuad q = QuadFor(w, local);
            if (!Overlaps(q.rect, clip)) continue;
            // Atlas pixels until the list is finished.
            q.uv = {g.uv.x - mg.left, g.uv.y - mg.top, g.uv.w + mg.left + mg.right,
                    g.uv.h + mg.top + mg.bottom};
            // A tint replaces the colour but keeps the glyph's own alpha as a factor, so faded
            // glyphs also have faded copies.
            q.color = pass.tint ? Color{pass.tint->r, pass.tint->g, pass.tint->b, pass.tint->a * g.color.a}
                                : g.color;
            q.color.a *= pass.letters ? alpha : 0.0f;
            if (effects) AddEffects(q, g, pass, alpha);
            // A letter with alpha 0 is dropped only if its outline and shadow are invisible too;
            // the pass that draws outlines alone depends on this.
            if (q.color.a <= 0.0f && q.outlineColor.a <= 0.0f && q.shadowColor.a <= 0.0f) continue;
            q.texture = UiTexture::glyphAtlas;
            q.clip = clip;
            out_.quads.push_back(q);
        }
    }

    static void AddEffects(UiQuad& q, const LaidGlyph& g, const GlyphPass& pass, float alpha) {
        const Vec2 k = GlyphScale(g);
        if (pass.outline) {
            q.outlineColor = *pass.outline;
            // The outline fades with the glyph and with the group above it, just as the shadow
            // does below.
            q.outlineColor.a *= g.color.a * alpha;
            q.outlineWidth = pass.outlineWidth / std::min(k.x, k.y);
        }
        if (pass.shadow) {
            q.shadowColor = *pass.shadow;
            q.shadowColor.a *= g.color.a * alpha;
            // Converts to atlas pixels. The sign of y turns because atlas rows run down while the
            // offset is given with y up.
            q.shadowOffset = {pass.shadowOffset.x / k.x, -pass.shadowOffset.y / k.y};
        }
    }

    void DrawCaret(const Widget& w, const InputField& field, float alpha, const UiRect& clip) {
        // The caret is placed in the space of the text child, so it follows that child's position,
        // scale and rotation. Without an active child that has a text, no caret is drawn.
        const Widget* shown = w.Find(field.textChild);
        if (!shown || !shown->activeInHierarchy() || !shown->text()) return;
        const Text& label = *shown->text();
        const UiRect& r = shown->localRect();
        const float x = TextLayout::CaretX(canvas_.font_, field.text(), field.caret(), label.style(), r.w);
        const float height = label.fontSize;
        // 3 units wide, as high as the font size and centred in the label: a height of 40 and a
        // font size of 24 leave 8 units above and below.
        UiQuad q = QuadFor(*shown, {r.x + x, r.y + (r.h - height) * 0.5f, 3.0f, height});
        q.color = label.color;
        q.color.a *= alpha;
        q.clip = clip;
        out_.quads.push_back(q);
    }

    Canvas& canvas_;
    DrawList& out_;
};

// The root itself is no page: pages are its direct children, and their order decides what covers
// what.
Canvas::Canvas(Log& log, Font* font, Localization* localization)
    : log_(log), font_(font), localization_(localization), root_(std::make_unique<Widget>("")) {
    root_->rect.Stretch();
}

Canvas::~Canvas() = default;

void Canvas::SetScreenSize(Vec2 pixels) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the extra test.
    // The previous size stays in force, which keeps scaleFactor away from zero.
    if (!(pixels.x >= 1.0f) || !(pixels.y >= 1.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        log_.Warning("Canvas: ignoring screen size " + std::to_string(pixels.x) + "x" +
                     std::to_string(pixels.y));
        return;
    }
    screen_ = pixels;
}

void Canvas::SetSafeArea(UiRect pixels) {
    if (!(pixels.w > 0) || !(pixels.h > 0)) {
        log_.Warning("Canvas: ignoring an empty safe area; using the whole screen");
        hasSafeArea_ = false;
        return;
    }
    safeArea_ = pixels;
    hasSafeArea_ = true;
}

// Cuts the area to the screen on each read and not when it is set, so a later change of the screen
// size is taken into account.
UiRect Canvas::safeArea() const {
    const UiRect whole{0, 0, screen_.x, screen_.y};
    return hasSafeArea_ ? Intersect(safeArea_, whole) : whole;
}

// For a reference of 1000x500 and a screen of 2000x500 the ratios are 2 and 1, which gives a
// factor of about 1.41.
float Canvas::scaleFactor() const {
    // Match width and height half and half: the geometric mean of the two ratios.
    return std::sqrt((screen_.x / referenceResolution.x) * (screen_.y / referenceResolution.y));
}

Vec2 Canvas::canvasSize() const {
    return screen_ / scaleFactor();
}

Affine2 Canvas::RootToScreen() const {
    const float s = scaleFactor();
    return {s, 0, 0, -s, 0, screen_.y};  // y up in canvas units -> y down in pixels
}

// The tree owns the page from here on. The pointer returned serves to name the page later, for
// instance to RemovePage.
Widget* Canvas::AddPage(std::unique_ptr<Widget> page) {
    if (!page) {
        log_.Warning("Canvas: AddPage was given no page (did it fail to load?)");
        return nullptr;
    }
    return root_->AddChild(std::move(page));
}

// Ownership goes back to the caller, unlike in DestroyPage.
std::unique_ptr<Widget> Canvas::RemovePage(Widget* page) {
    return root_->DetachChild(page);
}

bool Canvas::DestroyPage(Widget* page) {
    return root_->DestroyChild(page);
}

// The root has no parent to be measured against, so its rect and map are set by hand from the
// screen. Positions are worked out anew in each call, so changes to the tree since the last one
// are picked up.
void Canvas::Layout() {
    const Vec2 size = canvasSize();
    root_->localRect_ = {0, 0, size.x, size.y};
    root_->toScreen_ = RootToScreen();
    root_->screenRect_ = {0, 0, screen_.x, screen_.y};
    const LayoutArranger arranger(font_, localization_);
    for (const auto& child : root_->children_)
        LayoutWidget(arranger, *child, root_->localRect_, root_->toScreen_);
}

void Canvas::LayoutWidget(const LayoutArranger& arranger, Widget& w, const UiRect& parentRect,
                          const Affine2& parentToScreen) {
    UiRect pr = parentRect;
    Affine2 toParentScreen = parentToScreen;
    if (w.fitSafeArea) {
        // The safe area in the root's units, bottom-left origin.
        const float s = scaleFactor();
        const UiRect safe = safeArea();
        // A widget that fits the safe area ignores its parent's rect and map. The area comes in
        // pixels from the top, so its lower edge is turned round: on a screen 1000 high, y = 50
        // and h = 900 at scale 2 give a bottom of (1000 - 50 - 900) / 2 = 25.
        pr = {safe.x / s, (screen_.y - safe.y - safe.h) / s, safe.w / s, safe.h / s};
        toParentScreen = RootToScreen();
    }
    // Comes before the size is worked out, so that what fitting sets counts in this same pass.
    if (w.fitter_) arranger.Fit(w, {pr.w, pr.h});
    const RectTransform& rt = w.rect;
    // The shift counts only while the parent has a layout, so a value left from an earlier parent
    // has no effect.
    const Vec2 shift = w.parent_ && w.parent_->layout_ ? w.layoutShift_ : Vec2::zero;
    const Vec2 amin{pr.x + rt.anchorMin.x * pr.w, pr.y + rt.anchorMin.y * pr.h};
    const Vec2 amax{pr.x + rt.anchorMax.x * pr.w, pr.y + rt.anchorMax.y * pr.h};
    // The anchors span a part of the parent and sizeDelta is added to it. Anchors 0 and 1 in a
    // parent 200 wide with a delta of -20 give 180; a negative result becomes 0.
    const Vec2 size{std::max(0.0f, amax.x - amin.x + rt.sizeDelta.x),
                    std::max(0.0f, amax.y - amin.y + rt.sizeDelta.y)};
    const Vec2 pivotAt{amin.x + (amax.x - amin.x) * rt.pivot.x + rt.anchoredPosition.x + shift.x,
                       amin.y + (amax.y - amin.y) * rt.pivot.y + rt.anchoredPosition.y + shift.y};
    // A held button sinks in a little, with everything on it.
    const float press = w.button_ && w.button_->pressed_ ? Button::pressedScale : 1.0f;
    // Read from right to left: scale, then turn, then move to the pivot's place, so scaling and
    // turning happen about the pivot.
    w.toScreen_ = toParentScreen * Affine2::Translate(pivotAt) * Affine2::Rotate(rt.rotation) *
                  Affine2::Scale({rt.localScale.x * press, rt.localScale.y * press});
    // The pivot is the origin of the local space: a width of 100 with a pivot of 0.5 runs from -50
    // to 50.
    w.localRect_ = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    w.screenRect_ = Bounds(w.toScreen_, w.localRect_);
    // Needs the rect set just above and has to come before the loop, which reads each child's
    // layoutShift_.
    if (w.layout_) arranger.Arrange(w);
    for (const auto& child : w.children_) LayoutWidget(arranger, *child, w.localRect_, w.toScreen_);

    // Clamping waits until the children have their sizes for this pass. If it moves the content,
    // that subtree is laid out a second time; otherwise it would keep the old position until the
    // next Layout.
    if (ScrollView* scroll = w.scrollView()) {
        Widget* content = scroll->contentWidget();
        if (content && content->parent_) {
            const Vec2 before = content->rect.anchoredPosition;
            scroll->Clamp();
            if (!(content->rect.anchoredPosition == before)) {
                // The content need not be a direct child of this widget, so its own parent's rect
                // and map are used.
                Widget& holder = *content->parent_;
                LayoutWidget(arranger, *content, holder.localRect_, holder.toScreen_);
            }
        }
    }
}

void Canvas::BuildDrawList(DrawList& out) {
    out.Clear();
    // Has to come before any text is drawn: a reset later in the frame would invalidate the atlas
    // positions already stored in quads.
    if (font_) font_->ResetIfFull();
    Layout();
    Builder builder(*this, out);
    const UiRect screen{0, 0, screen_.x, screen_.y};
    for (const auto& page : root_->children_) builder.Draw(*page, 1.0f, screen);
    // The list only points to the names, so it must not be used after the canvas is gone.
    out.images = &imageNames_;
    if (font_) {
        // Taken after the walk, because drawing text can add new glyphs to the atlas.
        out.atlas = font_->atlas().TakeChanges();
        // Glyph quads carry atlas pixels while the atlas may still grow; normalise them now.
        const float iw = 1.0f / static_cast<float>(out.atlas.width);
        const float ih = 1.0f / static_cast<float>(out.atlas.height);
        for (UiQuad& q : out.quads) {
            // Image quads already carry uvs from 0 to 1 and must not be divided by the atlas size.
            if (q.texture != UiTexture::glyphAtlas) continue;
            q.uv = {q.uv.x * iw, q.uv.y * ih, q.uv.w * iw, q.uv.h * ih};
        }
    } else {
        out.atlas = {};
    }
}

// ---- pointer ----

Widget* Canvas::HitWidget(Widget& w, Vec2 px) {
    // Leaves out the whole subtree, not only this widget.
    if (!w.active_ || !w.blocksRaycasts) return nullptr;
    if (w.mask_ && !w.ContainsScreenPoint(px)) return nullptr;  // clipped children take no hits
    // Goes through the children from last to first and before the widget itself, the reverse of
    // the painting order, so the topmost one wins.
    for (auto it = w.children_.rbegin(); it != w.children_.rend(); ++it) {
        if (Widget* hit = HitWidget(**it, px)) return hit;
    }
    // A widget takes hits itself only if its image or text asks for them. A bare group lets them
    // through, though its children can still be hit.
    const bool target = (w.image_ && w.image_->raycastTarget) || (w.text_ && w.text_->raycastTarget);
    return target && w.ContainsScreenPoint(px) ? &w : nullptr;
}

// Lays out first, so the answer fits the tree as it is now and not as it was last drawn.
Widget* Canvas::HitTest(Vec2 screenPx) {
    Layout();
    for (auto it = root_->children_.rbegin(); it != root_->children_.rend(); ++it) {
        Widget& page = **it;
        if (Widget* hit = HitWidget(page, screenPx)) return hit;
        // A modal page takes the press itself when nothing on it does: nothing below is reached.
        if (page.modal && page.active_) return &page;
    }
    return nullptr;
}

// Climbs to the page that holds the widget and then looks for active modal pages above that page.
// A modal page does not block its own widgets.
bool Canvas::IsReachable(const Widget& w) const {
    const Widget* page = &w;
    while (page->parent_ && page->parent_ != root_.get()) page = page->parent_;
    if (page->parent_ != root_.get()) return false;  // not on this canvas
    const auto& pages = root_->children_;
    auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.get() == page; });
    // The search always succeeds, since the page's parent is the root, so stepping past the result
    // is valid.
    for (++it; it != pages.end(); ++it) {
        if ((*it)->modal && (*it)->active_) return false;
    }
    return true;
}

// The hit is often a label or icon inside a control, so the search climbs to the nearest control
// that holds it.
Widget* Canvas::Handler(Widget* hit) {
    for (Widget* w = hit; w; w = w->parent_) {
        if (IsHandler(*w)) return w;
    }
    return nullptr;
}

Widget* Canvas::ScrollAncestor(Widget* w) {
    for (; w; w = w->parent_) {
        if (w->scrollView()) return w;
    }
    return nullptr;
}

// The button is released before its tracked pointer is dropped; afterwards nothing could reach it
// to clear the pressed look.
void Canvas::ClearPress() {
    if (Widget* w = pressed_.Get(); w && w->button()) w->button()->pressed_ = false;
    pressed_ = {};
    slider_ = {};
    scroll_ = {};
    scrolling_ = false;
}

bool Canvas::PointerDown(Vec2 screenPx) {
    // A second press without a release in between must not leave the first button shown as held.
    ClearPress();
    pointerDown_ = true;
    downPx_ = lastPx_ = screenPx;
    Widget* hit = HitTest(screenPx);
    Widget* handler = Handler(hit);
    // Pressing anywhere but the focused field ends its editing.
    if (InputField* field = focusedInput(); field && (!handler || handler->input() != field)) Focus(nullptr);
    if (!hit) return false;
    if (handler) {
        if (Slider* slider = handler->slider()) {
            // A slider takes the press at once: its value jumps to the pointer and no scrolling is
            // prepared. A disabled one falls through, so a drag that starts on it can still scroll
            // the list around it.
            if (slider->interactable) {
                slider_ = {handler, handler->lifeToken()};
                DragSlider(*handler, screenPx);
                return true;
            }
        } else if ((handler->button() && handler->button()->interactable) ||
                   (handler->toggle() && handler->toggle()->interactable) ||
                   (handler->input() && handler->input()->interactable)) {
            pressed_ = {handler, handler->lifeToken()};
            if (handler->button()) handler->button()->pressed_ = true;
        }
    }
    // A press on a button in a list sets both pressed_ and scroll_. The distance the pointer then
    // moves decides whether it becomes a click or a scroll.
    if (Widget* scroll = ScrollAncestor(hit)) scroll_ = {scroll, scroll->lifeToken()};
    return true;
}

bool Canvas::PointerMove(Vec2 screenPx) {
    // Without a press this only tells whether the pointer is over the interface.
    if (!pointerDown_) return HitTest(screenPx) != nullptr;
    Layout();
    if (Widget* slider = slider_.Get()) {
        DragSlider(*slider, screenPx);
    } else if (scroll_.Get()) {
        ScrollDrag(screenPx);
    }
    // Fetched here and not earlier, because ScrollDrag may just have turned the press into a drag
    // and cleared it.
    if (Widget* pressed = pressed_.Get(); pressed && pressed->button()) {
        // Shown pressed only while the pointer stays over it.
        pressed->button()->pressed_ = Handler(HitTest(screenPx)) == pressed;
    }
    lastPx_ = screenPx;
    return true;
}

void Canvas::ScrollDrag(Vec2 px) {
    Widget* view = scroll_.Get();
    if (!view) return;
    Vec2 from = lastPx_;
    if (!scrolling_) {
        // Measured from where the press began, not from the last event, so many small moves add up
        // to a drag.
        if (Vec2::Distance(px, downPx_) <= dragThresholdPx) return;
        // The press becomes a drag: the button under it will not click.
        scrolling_ = true;
        if (Widget* pressed = pressed_.Get(); pressed && pressed->button())
            pressed->button()->pressed_ = false;
        pressed_ = {};
        // The first step covers the whole way since the press, so the content does not lag behind
        // by the threshold: when a move of 12 pixels passes a threshold of 10, it scrolls by 12.
        from = downPx_;
    }
    // Only the direction and length count, so the translation is left out. The inverse also undoes
    // the flip of y and the scale.
    const Vec2 delta = view->localToScreen().Inverse().ApplyVector(px - from);
    view->scrollView()->ScrollBy(delta);
    Layout();
}

void Canvas::DragSlider(Widget& w, Vec2 px) {
    const Vec2 local = w.ScreenToLocal(px);
    const UiRect& r = w.localRect();
    if (r.w <= 0) return;
    // With a rect from -100 to 100, a pointer at local x = 50 gives (50 + 100) / 200 = 0.75.
    // Beyond the ends the quotient leaves the range 0 to 1.
    w.slider()->SetNormalizedValue((local.x - r.x) / r.w);
}

bool Canvas::PointerUp(Vec2 screenPx) {
    if (!pointerDown_) return HitTest(screenPx) != nullptr;
    pointerDown_ = false;
    Widget* pressed = pressed_.Get();
    // A click needs the release over the same control as the press and no scrolling in between. It
    // is settled before ClearPress, which resets both values.
    const bool click = pressed && !scrolling_ && Handler(HitTest(screenPx)) == pressed;
    // The press is cleared before the callback runs, so a handler that closes pages or starts a
    // new press finds no old state.
    ClearPress();
    if (click) Activate(*pressed);
    return true;
}

bool Canvas::Wheel(Vec2 screenPx, float notches) {
    Widget* hit = HitTest(screenPx);
    // A notch count that is NaN or infinite is ignored, but the return value still says that the
    // pointer is over the interface.
    if (Widget* view = ScrollAncestor(hit); view && std::isfinite(notches)) {
        view->scrollView()->ScrollBy({0.0f, -notches * view->scrollView()->wheelStep});
        Layout();
    }
    return hit != nullptr;
}

void Canvas::Activate(Widget& w) {
    // Handlers may close the page the widget is on, so nothing touches `w` after calling one.
    if (Button* button = w.button()) {
        if (button->interactable && button->onClick) {
            // Calls a copy, because the handler may destroy the button and with it the function
            // that is running.
            auto callback = button->onClick;
            callback();
        }
    } else if (Toggle* toggle = w.toggle()) {
        if (toggle->interactable && !toggle->LocksOn()) toggle->SetIsOn(!toggle->isOn());
    } else if (InputField* field = w.input()) {
        if (field->interactable) Focus(field);
    }
}

// Goes by path and not by position, so a widget that is scrolled out of view can be tapped as
// well. Inactive widgets, disabled controls and pages below an active modal one give false, and so
// do sliders and input fields.
bool Canvas::Tap(std::string_view path) {
    Widget* w = Find(path);
    if (!w || !w->activeInHierarchy() || !IsReachable(*w)) return false;
    if (Button* button = w->button()) {
        if (!button->interactable) return false;
        Activate(*w);
        return true;
    }
    if (Toggle* toggle = w->toggle()) {
        if (!toggle->interactable) return false;
        Activate(*w);
        return true;
    }
    return false;
}

// ---- keyboard ----

InputField* Canvas::focusedInput() const {
    // Two conditions must agree: the tracked widget still lives, and its field still has its own
    // focused flag set.
    Widget* w = focused_.Get();
    return w && w->input() && w->input()->focused_ ? w->input() : nullptr;
}

void Canvas::Focus(InputField* field) {
    InputField* previous = focusedInput();
    if (previous == field) return;
    // Cleared before onEndEdit is called, so a handler that calls Focus itself does not end the
    // same field twice.
    focused_ = {};
    if (previous) {
        previous->focused_ = false;
        if (previous->onEndEdit) {
            // Callback and text are both copied, because the handler may destroy the field they
            // belong to.
            auto callback = previous->onEndEdit;
            const std::string text = previous->text();
            callback(text);
        }
    }
    if (field) {
        field->focused_ = true;
        // Editing starts with the caret behind the last character.
        field->SetCaret(field->text().size());
        focused_ = {&field->widget_, field->widget_.lifeToken()};
    }
}

void Canvas::TypeText(std::string_view utf8) {
    // A field that is disabled while focused keeps the focus but takes no more text.
    if (InputField* field = focusedInput(); field && field->interactable) field->Insert(utf8);
}

void Canvas::Backspace() {
    if (InputField* field = focusedInput(); field && field->interactable) field->Backspace();
}

// Ends the editing by giving up the focus, which calls onEndEdit with the final text.
void Canvas::Submit() {
    Focus(nullptr);
}

// Ids count from 1 and 0 stands for no sprite. The name is added before the size is read, so the
// first sprite gets id 1 and the name for id n is at imageNames_[n - 1].
uint32_t Canvas::ImageId(std::string_view sprite) {
    if (sprite.empty()) return 0;
    auto it = imageIds_.find(sprite);
    if (it != imageIds_.end()) return it->second;
    imageNames_.emplace_back(sprite);
    const auto id = static_cast<uint32_t>(imageNames_.size());
    imageIds_.emplace(std::string(sprite), id);
    return id;
}

}  // namespace fr
