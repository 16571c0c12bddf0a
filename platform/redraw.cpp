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
    add(static_cast<double>(s.size()));
    add(s.data(), s.size());
}

void SignatureCanvas::add(const Matrix& m) {
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    add(v, sizeof v);
}

void SignatureCanvas::add(Color c) {
    add(static_cast<double>(c.rgb));
    add(c.a);
}

void SignatureCanvas::drawArt(const std::string& item, int frame, const Matrix& m, double alpha) {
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

}  // namespace

std::vector<TexturePiece> texturePieces(const unsigned char* alpha, int w, int h, int stride,
                                        int pitch) {
    std::vector<TexturePiece> out;
    if (!alpha || w <= 0 || h <= 0) return out;
    const AlphaView v{alpha, stride, pitch};
    // Box of the visible pixels, [x0, x1) x [y0, y1).
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!v.at(x, y)) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x0 >= x1) return out;

    // Grow a see-through box from the middle, a whole side at a time.
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    int hx0 = cx, hx1 = cx, hy0 = cy, hy1 = cy;
    if (!v.at(cx, cy)) {
        hx1 = cx + 1;
        hy1 = cy + 1;
        for (int before = -1; before != hx1 - hx0 + hy1 - hy0;) {
            before = hx1 - hx0 + hy1 - hy0;
            while (hx0 > x0 && v.colClear(hx0 - 1, hy0, hy1))
                --hx0;
            while (hx1 < x1 && v.colClear(hx1, hy0, hy1))
                ++hx1;
            while (hy0 > y0 && v.rowClear(hy0 - 1, hx0, hx1))
                --hy0;
            while (hy1 < y1 && v.rowClear(hy1, hx0, hx1))
                ++hy1;
        }
    }
    const long box = static_cast<long>(x1 - x0) * (y1 - y0);
    const long hole = static_cast<long>(hx1 - hx0) * (hy1 - hy0);
    if (hole * 2 >= box) {
        const TexturePiece strips[4] = {{x0, y0, x1 - x0, hy0 - y0},
                                        {x0, hy1, x1 - x0, y1 - hy1},
                                        {x0, hy0, hx0 - x0, hy1 - hy0},
                                        {hx1, hy0, x1 - hx1, hy1 - hy0}};
        for (const TexturePiece& p : strips)
            if (p.w > 0 && p.h > 0) out.push_back(p);
    } else {
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    for (TexturePiece& p : out)
        p.opaque = v.opaque(p);
    return out;
}

}  // namespace plat
