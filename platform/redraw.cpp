/*
 * Hashes the stage's draw calls to tell whether the picture changed, and cuts images into the
 * parts worth drawing. For the first, stageSignature() passes a fresh SignatureCanvas through the
 * stage's own draw walk, and each call is folded into one running hash, so order counts. For the
 * second, texturePieces() finds the visible box in the alpha channel, grows a clear hole from its
 * middle, and returns the box or the strips round the hole. The two halves share no state.
 */
#include "platform/redraw.h"

#include <algorithm>

namespace plat {

void SignatureCanvas::add(const void* p, std::size_t n) {
    // FNV-1a: cheap, and a changed byte anywhere changes the value.
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        h_ ^= b[i];
        h_ *= 1099511628211ull;
    }
}

void SignatureCanvas::add(const std::string& s) {
    // The length goes first, so neighbouring strings cannot run together: "ab", "c" and "a", "bc"
    // feed different bytes.
    add(static_cast<double>(s.size()));
    add(s.data(), s.size());
}

void SignatureCanvas::add(const Matrix& m) {
    // Takes the six values by name rather than the struct's bytes, so padding could never enter
    // the hash.
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    add(v, sizeof v);
}

void SignatureCanvas::add(Color c) {
    add(static_cast<double>(c.rgb));
    add(c.a);
}

void SignatureCanvas::drawArt(const std::string& item, int frame, const Matrix& m, double alpha) {
    // Each draw method starts with its own tag (1, 2 or 3), which keeps calls of different kinds
    // apart.
    add(1.0);
    add(item);
    add(static_cast<double>(frame));
    add(m);
    add(alpha);
}

void SignatureCanvas::drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) {
    add(2.0);
    add(static_cast<double>(cmd.kind));
    for (const Point& p : cmd.pts) {
        add(p.x);
        add(p.y);
    }
    const double v[4] = {cmd.w, cmd.h, cmd.r, cmd.width};
    add(v, sizeof v);
    add(cmd.color);
    add(m);
    add(alpha);
}

void SignatureCanvas::drawText(const TextField& tf, const Matrix& m, double alpha) {
    add(3.0);
    add(tf.text);
    // The seventh value packs five flags as bits: wordWrap and border alone give 1 + 8 = 9. The
    // caret is one of them, so its showing or hiding changes the hash.
    const double v[8] = {tf.size,
                         static_cast<double>(tf.font),
                         static_cast<double>(tf.align),
                         tf.width,
                         tf.height,
                         tf.lineSpacing,
                         static_cast<double>(tf.wordWrap + 2 * tf.autoSize + 4 * tf.background +
                                             8 * tf.border + 16 * tf.caretShown()),
                         0};
    add(v, sizeof v);
    add(tf.color);
    add(tf.backgroundColor);
    add(tf.borderColor);
    add(m);
    add(alpha);
}

std::uint64_t stageSignature() {
    SignatureCanvas sig;
    Stage::get().draw(sig, Matrix{}, 1);
    return sig.value();
}

}  // namespace plat

namespace plat {

namespace {

struct AlphaView {
    const unsigned char* a;
    int stride, pitch;
    // With stride 4 and pitch 40, pixel (2, 3) is byte 3 * 40 + 2 * 4 = 128 from the first alpha
    // byte.
    unsigned char at(int x, int y) const { return a[y * pitch + x * stride]; }
    bool rowClear(int y, int x0, int x1) const {
        for (int x = x0; x < x1; ++x)
            if (at(x, y)) return false;
        return true;
    }
    bool colClear(int x, int y0, int y1) const {
        for (int y = y0; y < y1; ++y)
            if (at(x, y)) return false;
        return true;
    }
    bool opaque(const TexturePiece& p) const {
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x)
                if (at(x, y) != 255) return false;
        return true;
    }
};

// Corners of a box, [x0, x1) x [y0, y1).
struct Span {
    int x0, x1, y0, y1;
    long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

// The box of the visible pixels; empty (x0 >= x1) when none is.
Span visibleBox(const AlphaView& v, int w, int h) {
    // Starts inside out, so the first visible pixel sets all four sides; with none, x0 = w stays
    // above x1 = 0.
    Span b{w, 0, h, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!v.at(x, y)) continue;
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x + 1);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y + 1);
        }
    }
    return b;
}

// A see-through box grown from the middle of `box`, a whole side at a time
// until no side can move; empty when the middle pixel is visible.
Span clearMiddle(const AlphaView& v, const Span& box) {
    const int cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    Span hole{cx, cx, cy, cy};
    if (v.at(cx, cy)) return hole;
    hole.x1 = cx + 1;
    hole.y1 = cy + 1;
    // Sides only move outwards, so an unchanged width plus height means that none moved; -1 forces
    // the first pass.
    for (int before = -1; before != hole.x1 - hole.x0 + hole.y1 - hole.y0;) {
        before = hole.x1 - hole.x0 + hole.y1 - hole.y0;
        // Sideways comes first: the hole spreads along the middle row before it gains height, so
        // it need not be the largest clear box.
        while (hole.x0 > box.x0 && v.colClear(hole.x0 - 1, hole.y0, hole.y1))
            --hole.x0;
        while (hole.x1 < box.x1 && v.colClear(hole.x1, hole.y0, hole.y1))
            ++hole.x1;
        while (hole.y0 > box.y0 && v.rowClear(hole.y0 - 1, hole.x0, hole.x1))
            --hole.y0;
        while (hole.y1 < box.y1 && v.rowClear(hole.y1, hole.x0, hole.x1))
            ++hole.y1;
    }
    return hole;
}

}  // namespace

std::vector<TexturePiece> texturePieces(const unsigned char* alpha, int w, int h, int stride,
                                        int pitch) {
    std::vector<TexturePiece> out;
    if (!alpha || w <= 0 || h <= 0) return out;
    const AlphaView v{alpha, stride, pitch};
    const Span b = visibleBox(v, w, h);
    if (b.x0 >= b.x1) return out;

    // A frame or ring drawn as one box would blend its whole empty middle;
    // four strips round the hole cost less once the hole is half the box.
    const Span hole = clearMiddle(v, b);
    // In a 100 x 100 box, a 10-pixel border leaves 80 x 80 = 6400, doubled 12800, so strips are
    // used; a 20-pixel border leaves 3600, doubled 7200, so the box stays whole.
    if (hole.area() * 2 >= b.area()) {
        // Top and bottom span the full width, left and right only the hole's height, so no pixel
        // is in two strips and blended twice.
        const TexturePiece strips[4] = {{b.x0, b.y0, b.x1 - b.x0, hole.y0 - b.y0},
                                        {b.x0, hole.y1, b.x1 - b.x0, b.y1 - hole.y1},
                                        {b.x0, hole.y0, hole.x0 - b.x0, hole.y1 - hole.y0},
                                        {hole.x1, hole.y0, b.x1 - hole.x1, hole.y1 - hole.y0}};
        // Where the hole reaches an edge of the box, that strip has no size and is dropped.
        for (const TexturePiece& p : strips)
            if (p.w > 0 && p.h > 0) out.push_back(p);
    } else {
        out.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    }
    // Tested for each piece, so one translucent pixel costs only its own strip the unblended path.
    for (TexturePiece& p : out)
        p.opaque = v.opaque(p);
    return out;
}

}  // namespace plat
