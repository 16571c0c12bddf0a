/*
 * Draws the stage through SDL. Shapes become triangles, art and text become textured quads, and
 * both end in geometry(), which hands them to the renderer and can copy them to a record. Textures
 * are cached under file or text plus size and stamped with the frame that last used them, so that
 * endFrame can drop stale ones. beginFrame has to come first: it reads the output scale that sizes
 * art, text and circles. renderStage keeps that order, warmUp fills the art cache ahead of
 * drawing, and the canvas at the end runs the same code on a surface whose pixels can be read
 * back.
 */
#include "platform/canvas_sdl.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/internal.h"
#include "platform/offscreen.h"

namespace plat {

namespace detail {
TTF_Font* openFont(int font, int px);
}

namespace {

// Counted in drawn frames, not time, and tested on every 60th: a line last used in frame 100
// survives frame 240 (140 unused) and goes in frame 300 (200 unused).
constexpr std::uint64_t kEvictAfterFrames = 180;
constexpr std::uint64_t kEvictBackgroundAfterFrames = 1200;

// The colour's own alpha times the inherited one, rounded to the nearest byte: 0.5 gives 128.
// Products below about 0.002 become 0, which the callers take as nothing to draw.
SDL_Color sdlColor(Color c, double alpha) {
    double a = std::clamp(c.a * alpha, 0.0, 1.0);
    return {static_cast<Uint8>((c.rgb >> 16) & 0xFF), static_cast<Uint8>((c.rgb >> 8) & 0xFF),
            static_cast<Uint8>(c.rgb & 0xFF), static_cast<Uint8>(std::floor(a * 255 + 0.5))};
}

// An item's own scale, in the half steps its art is rasterised at (0.5 to 4).
double scaleStep(double k) {
    // Rounds up, so art is shrunk rather than enlarged within the range: 1.2 gives 1.5. The 1e-6
    // keeps a scale of 1 with a little rounding noise from jumping to 1.5.
    return std::clamp(std::ceil(k * 2 - 1e-6), 1.0, 8.0) / 2;
}

// Art frames larger than this share of the field are backgrounds: drawn once
// a shift shows them, not rasterised ahead of time.
constexpr double kWarmUpMaxArea = Stage::kWidth * Stage::kHeight / 4.0;

// Outline of a rectangle with rounded corners; the same number of points for
// any radius, so two outlines can be stitched into a ring.
std::vector<Point> roundedRect(double x, double y, double w, double h, double r) {
    // Seven points a corner, 28 in all. With a radius of 0 the seven coincide but are still there,
    // which the ring in drawShape needs.
    constexpr int kSeg = 6;
    // A radius over half the shorter side would make the corner arcs overlap. w and h must not be
    // negative, or the clamp has its bounds reversed.
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    std::vector<Point> pts;
    // Corner centres in the order top right, bottom right, bottom left, top left. The arcs start
    // at -90 degrees and turn by 90 each, so the points follow on around the outline.
    const double cx[4] = {x + w - r, x + w - r, x + r, x + r};
    const double cy[4] = {y + r, y + h - r, y + h - r, y + r};
    for (int corner = 0; corner < 4; ++corner) {
        double start = (-90 + 90 * corner) * std::numbers::pi / 180;
        for (int i = 0; i <= kSeg; ++i) {
            double a = start + (std::numbers::pi / 2) * i / kSeg;
            pts.push_back({cx[corner] + r * std::cos(a), cy[corner] + r * std::sin(a)});
        }
    }
    return pts;
}

// Twice the signed area of the triangle o, a, b. The sign tells which way the path turns: (0,0),
// (1,0), (0,1) gives +1, and swapping the last two gives -1.
double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Works for either winding: p is outside once two edges disagree in sign. A point on an edge gives
// 0, which sets neither flag, so it counts as inside and blocks an ear that touches it.
bool inTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping: triangles of a simple polygon, convex or not.
std::vector<int> triangulate(const std::vector<Point>& pts) {
    // Holds indices into pts, three per triangle. Fewer than three points give an empty list,
    // which fillTriangles skips.
    std::vector<int> out;
    int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    // The sum is twice the signed area of the outline. Its sign is the winding, and a negative one
    // is walked backwards below, so that a positive cross product means a convex corner from here
    // on.
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += cross({0, 0}, pts[i], pts[(i + 1) % n]);
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = area >= 0 ? i : n - 1 - i;
    // Each pass cuts one corner or leaves the loop; the guard caps the passes on top of that.
    int guard = 0;
    while (v.size() > 3 && guard++ < 4 * n) {
        bool clipped = false;
        int m = static_cast<int>(v.size());
        for (int i = 0; i < m; ++i) {
            int a = v[(i + m - 1) % m], b = v[i], c = v[(i + 1) % m];
            // Corners on a straight line give 0 and are skipped too, as they would cut off an
            // empty triangle.
            if (cross(pts[a], pts[b], pts[c]) <= 0) continue;  // reflex corner
            bool ear = true;
            // An ear may be cut only if no other remaining corner lies in it, otherwise the
            // triangle would cover ground outside the polygon.
            for (int k : v) {
                if (k == a || k == b || k == c) continue;
                if (inTriangle(pts[k], pts[a], pts[b], pts[c])) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            v.erase(v.begin() + i);
            clipped = true;
            // The neighbours and m have changed with the erase, so the search starts over.
            break;
        }
        if (!clipped) break;  // not simple: fall back to a fan below
    }
    // A simple polygon ends here with n - 2 triangles. The square (0,0), (1,0), (1,1), (0,1) loses
    // corner 0 as triangle 3, 0, 1 and leaves 1, 2, 3.
    if (v.size() == 3) {
        out.insert(out.end(), {v[0], v[1], v[2]});
    } else {
        // The corners still left are joined to the first of them. Where they are not convex, the
        // fan can spill over the outline.
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            out.insert(out.end(), {v[0], v[i], v[i + 1]});
    }
    return out;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
    // Untextured geometry blends by the renderer's draw mode, so without this translucent shapes
    // would overwrite what is under them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // If the query fails the limits stay 0, which artPixelSize reads as no limit.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTexW_ = info.max_texture_width;
        maxTexH_ = info.max_texture_height;
    }
}

// The textures need a living renderer to be destroyed. An owner that destroys the renderer earlier
// has to call releaseTextures first; this second call then finds empty caches.
SdlCanvas::~SdlCanvas() {
    releaseTextures();
}

void SdlCanvas::releaseTextures() {
    releaseArt();
    // sources_ is keyed by texture address, so its entries go while the cache still holds the
    // pointers.
    for (auto& [k, c] : text_)
        sources_.erase(c.tex.get());
    text_.clear();
}

void SdlCanvas::releaseArt() {
    for (auto& [k, c] : art_)
        sources_.erase(c.tex.get());
    art_.clear();
    // The packed frames are for the old scale as well. With warmed_ back at 0, warmUp walks the
    // art again from the start. badFiles_ stays, so a bad file is not reported again.
    warm_.clear();
    warmed_ = 0;
}

void SdlCanvas::beginFrame() {
    ++frame_;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The floor of 0.01 keeps outScale_ above zero, since drawArt divides by it.
    outScale_ = std::max<double>({sx, sy, 0.01});
    // A new window size: the art is rasterised again at the new scale (in
    // eighths, so a dragged window edge does not redo it at every pixel), and
    // what was made for the old one would only take memory.
    const double artScale = std::ceil(outScale_ * 8 - 1e-6) / 8;
    // An output scale of 1.3 becomes 1.375, and so does 1.35, so moving between the two keeps the
    // art. artScale_ starts at 0, so the first frame always comes through here; warming up before
    // it would rasterise at one pixel.
    if (artScale != artScale_) {
        releaseArt();
        artScale_ = artScale;
    }
    // Clearing the path makes the request count for one frame. If the file cannot be opened,
    // record_ stays null and the frame is drawn without a record.
    if (!recordPath_.empty()) {
        record_ = std::fopen(recordPath_.c_str(), "w");
        recordPath_.clear();
        recorded_.clear();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (record_) std::fprintf(record_, "O %d %d\n", w, h);
    }
}

// Draws first, then adds the same call to the record if one is open. Anything drawn past this
// method would be absent from the record.
void SdlCanvas::geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    SDL_RenderGeometry(renderer_, tex, v, nv, idx, ni);
    if (!record_) return;
    // -1 marks geometry without a texture.
    int id = -1;
    if (tex) {
        // Ids count up from 0 in order of first use within the recorded frame, as the map's size
        // is taken before the insert. The T line naming the source is written once, ahead of the
        // first G line that uses the id.
        auto [it, added] = recorded_.emplace(tex, static_cast<int>(recorded_.size()));
        id = it->second;
        if (added) std::fprintf(record_, "T %d %s\n", id, sources_[tex].c_str());
    }
    // Tag, texture id and vertex count, then eight numbers a vertex (position, colour, texture
    // coordinates), then the index count and the indices. A quad has 32 vertex numbers, then 6 and
    // its six indices.
    std::fprintf(record_, "G %s %d %d", tag_, id, nv);
    for (int i = 0; i < nv; ++i)
        std::fprintf(record_, " %.3f %.3f %d %d %d %d %.5f %.5f", v[i].position.x, v[i].position.y,
                     v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a, v[i].tex_coord.x,
                     v[i].tex_coord.y);
    std::fprintf(record_, " %d", ni);
    for (int i = 0; i < ni; ++i)
        std::fprintf(record_, " %d", idx[i]);
    std::fprintf(record_, "\n");
}

void SdlCanvas::endFrame() {
    auto evict = [&](auto& cache, std::uint64_t unused, double minArea) {
        for (auto it = cache.begin(); it != cache.end();) {
            const double area = static_cast<double>(it->second.w) * it->second.h;
            // lastUsed is copied from frame_ and cannot be ahead of it, so the unsigned difference
            // does not wrap.
            if (frame_ - it->second.lastUsed > unused && area >= minArea) {
                sources_.erase(it->second.tex.get());
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    // Art stays: it is a bounded set, and rasterising it again stalls a
    // frame. Only backgrounds of screens long gone are let go, so that
    // visiting every airport does not keep them all.
    if (frame_ % 60 == 0) {
        // A minimum area of 0 lets failed lines go as well, so they are tried again later.
        evict(text_, kEvictAfterFrames, 0);
        // The cached sizes are in texture pixels and the limit in stage units, hence the scale
        // squared: at scale 2 a texture needs four times the area to count as a background. A file
        // that failed to load has area 0 and stays.
        evict(art_, kEvictBackgroundAfterFrames, kWarmUpMaxArea * artScale_ * artScale_);
    }
    if (record_) {
        std::fclose(record_);
        record_ = nullptr;
    }
}

void SdlCanvas::artPixelSize(const ArtFrame& fr, double itemScale, int& pw, int& ph) const {
    // A frame 100 wide at art scale 1.375, with an item scale of 1.2 stepped to 1.5, comes to
    // 206.25 and so 207 pixels.
    double k = artScale_ * scaleStep(itemScale);
    // Within what the renderer can hold; larger art is drawn a little soft.
    if (maxTexW_ > 0 && fr.w * k > maxTexW_) k = maxTexW_ / fr.w;
    // Both limits lower the same k, so the proportions hold when only one side is too long.
    if (maxTexH_ > 0 && fr.h * k > maxTexH_) k = maxTexH_ / fr.h;
    pw = std::max(1, static_cast<int>(std::ceil(fr.w * k - 1e-6)));
    ph = std::max(1, static_cast<int>(std::ceil(fr.h * k - 1e-6)));
}

namespace {

// Where an art file at a pixel size is kept: bitmaps load at their own size.
std::tuple<std::string, int, int> artKey(const std::string& path, bool svg, int pw, int ph) {
    // With the size left out of the key, a bitmap has one texture for every scale it is drawn at.
    return svg ? std::make_tuple(path, pw, ph) : std::make_tuple(path, 0, 0);
}

// An art file rasterised at a pixel size (bitmaps at their own), as ARGB.
UniqueSurface rasterise(const std::string& path, bool svg, int pw, int ph) {
    UniqueSurface loaded;
    if (svg) {
        // The SVG loader does not close the stream; the handle does at the end of the if.
        if (UniqueRWops rw{SDL_RWFromFile(path.c_str(), "rb")})
            loaded.reset(IMG_LoadSizedSVG_RW(rw.get(), std::max(pw, 1), std::max(ph, 1)));
    } else {
        loaded.reset(IMG_Load(path.c_str()));
    }
    // The fixed format matters: artTexture finds the alpha byte by its place in an ARGB pixel. A
    // failed load or conversion gives an empty handle.
    return UniqueSurface{
        loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr};
}

}  // namespace

// Resumes by counting: frames before warmed_ are skipped, so allArt() has to list them in the same
// order from call to call. Called repeatedly until it returns false, and again from the start
// after releaseArt.
bool SdlCanvas::warmUp() {
    const std::vector<const ArtDef*> all = allArt();
    std::size_t seen = 0;
    for (const ArtDef* def : all) {
        for (const ArtFrame& fr : def->frames) {
            if (seen++ < warmed_) continue;
            ++warmed_;
            if (fr.file.empty() || fr.w <= 0 || fr.h <= 0 || fr.w * fr.h > kWarmUpMaxArea) continue;
            int pw = 0, ph = 0;
            // Sized for an item scale of 1. An SVG shown at another step has a different key and
            // is rasterised when drawn.
            artPixelSize(fr, 1, pw, ph);
            auto key = artKey(fr.path, fr.svg, pw, ph);
            if (art_.count(key) || warm_.count(key)) continue;
            // Kept packed until first drawn: most of it never is in a session.
            UniqueSurface surf = rasterise(fr.path, fr.svg, pw, ph);
            if (!surf) continue;  // reported when drawn
            std::vector<unsigned char> png = pack(surf.get());
            surf.reset();
            // If packing failed nothing is stored, and drawing the frame rasterises it then. The
            // call still returns true, as its share of work is done.
            if (!png.empty()) warm_.emplace(std::move(key), std::move(png));
            return true;  // one rasterisation per call
        }
    }
    return false;
}

// The larger stretch wins, so art pulled in one direction stays sharp there: lengths 2 and 1 at
// output scale 1.5 give 3.
double SdlCanvas::pixelScale(const Matrix& m) const {
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    return std::max(sx, sy) * outScale_;
}

// As a PNG in memory: lossless, and a fraction of the pixels' size.
std::vector<unsigned char> SdlCanvas::pack(SDL_Surface* surf) {
    // SDL writes into this fixed block and cannot grow it, so it allows a tenth over the raw
    // pixels plus 4096 bytes: 100 by 100 pixels at a pitch of 400 get 48096.
    std::vector<unsigned char> buf(static_cast<std::size_t>(surf->h) * surf->pitch * 11 / 10 +
                                   4096);
    std::vector<unsigned char> png;
    if (UniqueRWops rw{SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()))}) {
        if (IMG_SavePNG_RW(surf, rw.get(), 0) == 0) {
            // The stream position is the length written. The 0 above left the stream open so that
            // it can still be asked, and the copy lets the large buffer go.
            const Sint64 n = SDL_RWtell(rw.get());
            if (n > 0) png.assign(buf.begin(), buf.begin() + n);
        }
    }
    return png;
}

// Converted again because the decoder picks its own pixel format, while artTexture counts on ARGB.
UniqueSurface SdlCanvas::unpack(const std::vector<unsigned char>& png) {
    UniqueSurface loaded;
    if (UniqueRWops rw{SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()))})
        loaded.reset(IMG_LoadPNG_RW(rw.get()));
    return UniqueSurface{
        loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr};
}

// Failures are cached too, with an empty texture, so a bad file is not read in every frame. The
// pointer leads into art_ and holds until the entry is evicted or released; a map does not move
// its entries.
SdlCanvas::Cached* SdlCanvas::artTexture(const std::string& path, bool svg, int pw, int ph) {
    const auto key = artKey(path, svg, pw, ph);
    auto it = art_.find(key);
    if (it != art_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    // Rasterised ahead while idle: only decoding and the upload are left.
    UniqueSurface surf;
    if (auto w = warm_.find(key); w != warm_.end()) {
        surf = unpack(w->second);
        // The texture takes over from here, so the packed copy would only take memory.
        warm_.erase(w);
    } else {
        surf = rasterise(path, svg, pw, ph);
    }
    Cached c;
    c.lastUsed = frame_;
    if (surf) {
        c.tex.reset(SDL_CreateTextureFromSurface(renderer_, surf.get()));
        c.w = surf->w;
        c.h = surf->h;
        SDL_LockSurface(surf.get());
        // The alpha byte of each ARGB pixel (the highest one).
        const auto* alpha = static_cast<const unsigned char*>(surf->pixels) +
                            (SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0);
        // The pieces are worked out now because the pixels are freed just below. The steps are 4
        // bytes to the next alpha value and pitch bytes to the next row.
        c.pieces = texturePieces(alpha, surf->w, surf->h, 4, surf->pitch);
        SDL_UnlockSurface(surf.get());
        surf.reset();
        if (c.tex) {
            sources_[c.tex.get()] =
                "art " + std::to_string(c.w) + " " + std::to_string(c.h) + " " + path;
            // The texture starts in the modes that c.mode and c.scale claim. drawPieces compares
            // with those fields and skips the SDL call when they match, so the two must not drift
            // apart.
            SDL_SetTextureBlendMode(c.tex.get(), c.mode);
            SDL_SetTextureScaleMode(c.tex.get(), SDL_ScaleModeLinear);
        }
    }
    // One report per path, whatever the number of sizes it fails at.
    if (!c.tex && !badFiles_[path]) {
        badFiles_[path] = true;
        trace("art: cannot draw " + path + ": " + IMG_GetError());
    }
    Cached& slot = art_[key] = std::move(c);
    return slot.tex ? &slot : nullptr;
}

// The vertex colour multiplies the texture, which is how white glyphs take on the text colour.
void SdlCanvas::drawTexturedQuad(SDL_Texture* tex, const Point q[4], Color tint, double alpha) {
    SDL_Color col = sdlColor(tint, alpha);
    if (col.a == 0) return;
    texturedQuad(tex, q, col, {0, 0, 1, 1});
}

// q runs top left, top right, bottom right, bottom left in the texture's own terms, matching uv.
// The six indices make two triangles that share the diagonal from 0 to 2.
void SdlCanvas::texturedQuad(SDL_Texture* tex, const Point q[4], SDL_Color col, SDL_FRect uvBox) {
    const float u0 = uvBox.x, v0 = uvBox.y, u1 = uvBox.x + uvBox.w, v1 = uvBox.y + uvBox.h;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {static_cast<float>(q[i].x), static_cast<float>(q[i].y)};
        v[i].color = col;
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    geometry(tex, v, 4, idx, 6);
}

// Points are moved by m here and not before, so callers work in the shape's own units and the
// indices stay valid.
void SdlCanvas::fillTriangles(const std::vector<Point>& pts, const std::vector<int>& idx, Color c,
                              const Matrix& m, double alpha) {
    SDL_Color col = sdlColor(c, alpha);
    if (col.a == 0 || idx.empty()) return;
    std::vector<SDL_Vertex> v(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Point p = m.apply(pts[i]);
        v[i].position = {static_cast<float>(p.x), static_cast<float>(p.y)};
        v[i].color = col;
        v[i].tex_coord = {0, 0};
    }
    geometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
             static_cast<int>(idx.size()));
}

// A fan from the first point, right for convex outlines only: five points give 0 1 2, 0 2 3 and 0
// 3 4. Fewer than three give no triangles.
void SdlCanvas::fillConvex(const std::vector<Point>& pts, Color c, const Matrix& m, double alpha) {
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i)
        idx.insert(idx.end(), {0, i, i + 1});
    fillTriangles(pts, idx, c, m, alpha);
}

void SdlCanvas::drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) {
    const Point o = cmd.pts.empty() ? Point{} : cmd.pts[0];
    switch (cmd.kind) {
        case Shape::Cmd::FillRect:
            if (cmd.r > 0)
                fillConvex(roundedRect(o.x, o.y, cmd.w, cmd.h, cmd.r), cmd.color, m, alpha);
            else
                fillConvex({o, {o.x + cmd.w, o.y}, {o.x + cmd.w, o.y + cmd.h}, {o.x, o.y + cmd.h}},
                           cmd.color, m, alpha);
            break;
        case Shape::Cmd::StrokeRect: {
            // The stroke is centred on the edge: a 30 wide rectangle with a width of 1 has an
            // outer outline of 31 and an inner one of 29.
            double hw = cmd.width / 2;
            auto outer =
                roundedRect(o.x - hw, o.y - hw, cmd.w + cmd.width, cmd.h + cmd.width, cmd.r + hw);
            // A stroke thicker than the rectangle would make the inner size negative, which
            // roundedRect cannot take.
            auto inner = roundedRect(o.x + hw, o.y + hw, std::max(cmd.w - cmd.width, 0.0),
                                     std::max(cmd.h - cmd.width, 0.0), std::max(cmd.r - hw, 0.0));
            int n = static_cast<int>(outer.size());
            std::vector<Point> pts = outer;
            pts.insert(pts.end(), inner.begin(), inner.end());
            std::vector<int> idx;
            for (int i = 0; i < n; ++i) {
                int j = (i + 1) % n;
                // Outer point i and inner point n + i belong together because both outlines have n
                // points from the same start. Each step joins two such pairs with two triangles,
                // and j wraps to close the ring.
                idx.insert(idx.end(), {i, j, n + i, j, n + j, n + i});
            }
            fillTriangles(pts, idx, cmd.color, m, alpha);
            break;
        }
        case Shape::Cmd::Circle: {
            // About one segment per pixel of radius on screen: radius 20 at scale 2 gets 40, a
            // tiny circle 12.
            int seg = std::clamp(static_cast<int>(cmd.r * pixelScale(m)), 12, 72);
            std::vector<Point> pts;
            for (int i = 0; i < seg; ++i) {
                double a = 2 * std::numbers::pi * i / seg;
                pts.push_back({o.x + cmd.r * std::cos(a), o.y + cmd.r * std::sin(a)});
            }
            fillConvex(pts, cmd.color, m, alpha);
            break;
        }
        case Shape::Cmd::Polygon:
            fillTriangles(cmd.pts, triangulate(cmd.pts), cmd.color, m, alpha);
            break;
        case Shape::Cmd::Line: {
            if (cmd.pts.size() < 2) break;
            Point a = cmd.pts[0], b = cmd.pts[1];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Without a length there is no direction, and the division below would be by zero.
            if (len <= 0) break;
            // At least one pixel wide, like a hairline.
            double w = std::max(cmd.width, 1.0 / std::max(pixelScale(m), 1e-6));
            // Half the width, at right angles to the line: from (0,0) to (10,0) with w = 2 this is
            // (0,1), so the quad reaches from y = -1 to 1.
            double nx = -dy / len * w / 2, ny = dx / len * w / 2;
            fillConvex({{a.x + nx, a.y + ny},
                        {b.x + nx, b.y + ny},
                        {b.x - nx, b.y - ny},
                        {a.x - nx, a.y - ny}},
                       cmd.color, m, alpha);
            break;
        }
    }
}

void SdlCanvas::drawArt(const std::string& item, int frame, const Matrix& m, double alpha) {
    const ArtDef* def = findArt(item);
    if (!def) {
        placeholder(item, m, alpha);
        return;
    }
    // Frames count from 1. A number out of range draws nothing, while an unknown item shows a
    // placeholder.
    if (frame < 1 || frame > static_cast<int>(def->frames.size())) return;
    const ArtFrame& fr = def->frames[frame - 1];
    if (fr.file.empty() || fr.w <= 0 || fr.h <= 0) return;
    tag_ = def->name.c_str();
    int pw = 0, ph = 0;
    // pixelScale includes the output scale, which artPixelSize applies itself, so it is divided
    // out here.
    artPixelSize(fr, pixelScale(m) / outScale_, pw, ph);
    // Drawn at 1:1, a frame the build baked loads as the bitmap it made.
    const bool baked = !fr.baked.empty() && pw == static_cast<int>(std::lround(fr.w)) &&
                       ph == static_cast<int>(std::lround(fr.h));
    Cached* c = baked ? artTexture(fr.baked, false, pw, ph) : artTexture(fr.path, fr.svg, pw, ph);
    if (!c) {
        placeholder(item, m, alpha);
        return;
    }
    // The quad is laid out from the frame's own size, not the texture's, so the raster size
    // changes sharpness but not place.
    double x0 = -fr.originX, y0 = -fr.originY;
    Point q[4] = {m.apply({x0, y0}), m.apply({x0 + fr.w, y0}), m.apply({x0 + fr.w, y0 + fr.h}),
                  m.apply({x0, y0 + fr.h})};
    drawPieces(*c, q, alpha);
    tag_ = "shape";
}

void SdlCanvas::drawPieces(Cached& c, const Point q[4], double alpha) {
    // White leaves the art's colours as they are; only the alpha acts.
    SDL_Color col = sdlColor({0xFFFFFF, 1}, alpha);
    if (col.a == 0) return;
    // Corners of the image map affinely, so any part of it maps the same way.
    auto at = [&](double u, double v) {
        // Three corners are enough, as the quad is a parallelogram: u = v = 1 gives q1 + q3 - q0,
        // which is q2.
        return Point{q[0].x + (q[1].x - q[0].x) * u + (q[3].x - q[0].x) * v,
                     q[0].y + (q[1].y - q[0].y) * u + (q[3].y - q[0].y) * v};
    };
    // Drawn pixel for pixel (upright, unscaled, on whole pixels) it needs no
    // filtering, which a software renderer does much faster.
    const double k = outScale_;
    auto whole = [](double v) { return std::abs(v - std::floor(v + 0.5)) < 0.01; };
    const bool upright = std::abs(q[1].y - q[0].y) < 1e-9 && std::abs(q[3].x - q[0].x) < 1e-9;
    // Sizes may be off by under half a pixel, the top left corner by under a hundredth. Mirrored
    // art has a negative width or height here and so keeps the linear filter.
    const bool oneToOne = upright && std::abs((q[1].x - q[0].x) * k - c.w) < 0.5 &&
                          std::abs((q[3].y - q[0].y) * k - c.h) < 0.5 && whole(q[0].x * k) &&
                          whole(q[0].y * k);
    const SDL_ScaleMode scale = oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (scale != c.scale) {
        SDL_SetTextureScaleMode(c.tex.get(), scale);
        c.scale = scale;
    }
    for (const TexturePiece& p : c.pieces) {
        // A piece at x 64, 64 wide, in a texture 256 wide covers 0.25 to 0.5. Pieces that touch
        // work out their common edge from the same integers, so no gap opens between them.
        const double u0 = static_cast<double>(p.x) / c.w, u1 = static_cast<double>(p.x + p.w) / c.w;
        const double v0 = static_cast<double>(p.y) / c.h, v1 = static_cast<double>(p.y + p.h) / c.h;
        // Opaque pixels at full alpha replace what is below, so blending would be wasted work. Any
        // fading brings it back for the whole image.
        const SDL_BlendMode mode =
            p.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (mode != c.mode) {
            SDL_SetTextureBlendMode(c.tex.get(), mode);
            c.mode = mode;
        }
        const Point corners[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
        texturedQuad(c.tex.get(), corners, col,
                     {static_cast<float>(u0), static_cast<float>(v0), static_cast<float>(u1 - u0),
                      static_cast<float>(v1 - v0)});
    }
}

// A grey square of 30 units around the item's origin with its name in the middle, so that missing
// art shows up on screen. It does not use art itself and cannot fail the same way.
void SdlCanvas::placeholder(const std::string& item, const Matrix& m, double alpha) {
    fillConvex({{-15, -15}, {15, -15}, {15, 15}, {-15, 15}}, {0x808080, 0.7}, m, alpha);
    Shape::Cmd border;
    border.kind = Shape::Cmd::StrokeRect;
    border.pts = {{-15, -15}};
    border.w = border.h = 30;
    border.width = 1;
    border.color = {0x404040, 1};
    drawShape(border, m, alpha);
    double size = 7;
    double w = detail::textWidth(item, 0, size);
    drawTextLine(item, 0, size, {0xFFFFFF, 1}, -w / 2, -size / 2, m, alpha);
}

// Rendered in white, so one texture serves every colour. A failed line is remembered with an empty
// texture until it is evicted.
SdlCanvas::Cached* SdlCanvas::lineTexture(const std::string& text, int font, int px) {
    auto key = std::make_tuple(text, font, px);
    auto it = text_.find(key);
    if (it != text_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    Cached c;
    c.lastUsed = frame_;
    if (TTF_Font* f = detail::openFont(font, px)) {
        if (UniqueSurface s{TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255})}) {
            c.tex.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
            c.w = s->w;
            c.h = s->h;
            s.reset();
            if (c.tex) {
                sources_[c.tex.get()] =
                    "text " + std::to_string(px) + " " + detail::fontPath(font) + " " + text;
                SDL_SetTextureBlendMode(c.tex.get(), SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(c.tex.get(), SDL_ScaleModeLinear);
            }
        }
    }
    Cached& slot = text_[key] = std::move(c);
    return slot.tex ? &slot : nullptr;
}

void SdlCanvas::drawTextLine(const std::string& text, int font, double size, Color c, double x,
                             double y, const Matrix& m, double alpha) {
    if (text.empty() || size <= 0) return;
    // Rasterise near the pixel size it shows at; quads map back to stage units.
    double k = std::clamp(pixelScale(m), 0.25, 3.0);
    // Size 12 at scale 1.5 is rasterised at 18 pixels. The clamp on k keeps zooming from filling
    // the cache with ever larger sizes.
    int px = std::max(1, static_cast<int>(std::floor(size * k + 0.5)));
    Cached* t = lineTexture(text, font, px);
    if (!t) return;
    // Back from pixels to units: a texture 90 wide at 18 pixels for size 12 covers 60.
    double w = t->w * size / px, h = t->h * size / px;
    Point q[4] = {m.apply({x, y}), m.apply({x + w, y}), m.apply({x + w, y + h}),
                  m.apply({x, y + h})};
    drawTexturedQuad(t->tex.get(), q, c, alpha);
}

// Order is depth here: background, border, lines, then the caret on top.
void SdlCanvas::drawText(const TextField& tf, const Matrix& m, double alpha) {
    TextField::Layout lay = tf.layout();
    tag_ = "text";
    if (tf.background) {
        Shape::Cmd bg;
        bg.kind = Shape::Cmd::FillRect;
        bg.pts = {{lay.box.x, lay.box.y}};
        bg.w = lay.box.w;
        bg.h = lay.box.h;
        bg.color = tf.backgroundColor;
        drawShape(bg, m, alpha);
    }
    if (tf.border) {
        Shape::Cmd b;
        b.kind = Shape::Cmd::StrokeRect;
        b.pts = {{lay.box.x, lay.box.y}};
        b.w = lay.box.w;
        b.h = lay.box.h;
        b.width = 1;
        b.color = tf.borderColor;
        drawShape(b, m, alpha);
    }
    for (const auto& line : lay.lines)
        drawTextLine(line.text, static_cast<int>(tf.font), tf.size, tf.color, line.x, line.y, m,
                     alpha);
    // A caret after the text while the field has the focus (blinks with the game clock).
    if (tf.caretShown()) {
        // The place for an empty field, 2 units inside the box; with text the caret stands 1 unit
        // after the end of the last line.
        double cx = lay.box.x + 2, cy = lay.box.y + 2;
        if (!lay.lines.empty()) {
            cx = lay.lines.back().x + lay.lines.back().w + 1;
            cy = lay.lines.back().y;
        } else if (tf.align == Align::Center) {
            cx = lay.box.x + lay.box.w / 2;
        }
        Shape::Cmd caret;
        caret.kind = Shape::Cmd::Line;
        caret.pts = {{cx, cy}, {cx, cy + tf.size * 1.1}};
        caret.width = 1;
        caret.color = tf.color;
        drawShape(caret, m, alpha);
    }
    tag_ = "shape";
}

// ---------------------------------------------------------------- offscreen

namespace {

// Owns its surface and software renderer; textures go before the renderer,
// the renderer before the surface it draws into.
class SoftwareCanvas : public SdlCanvas {
  public:
    // The base is built before the members, so r still holds the renderer when r.get() is read and
    // is moved out afterwards.
    SoftwareCanvas(UniqueSurface s, UniqueRenderer r)
        : SdlCanvas(r.get()), surface(std::move(s)), owned_(std::move(r)) {}
    // Runs before the members are destroyed, while the renderer still lives. In the base
    // destructor it would be too late.
    ~SoftwareCanvas() override { releaseTextures(); }
    // Must stay declared before owned_: members are destroyed in reverse, which takes the renderer
    // first.
    UniqueSurface surface;

  private:
    UniqueRenderer owned_;
};

}  // namespace

std::unique_ptr<Canvas> makeSoftwareCanvas(int w, int h) {
    UniqueSurface s{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!s) return nullptr;
    UniqueRenderer r{SDL_CreateSoftwareRenderer(s.get())};
    if (!r) return nullptr;
    // Drawing stays in stage units whatever w and h are. SDL turns this into a render scale, which
    // beginFrame reads back, so a surface twice the stage's size gets art at scale 2.
    SDL_RenderSetLogicalSize(r.get(), Stage::kWidth, Stage::kHeight);
    return std::make_unique<SoftwareCanvas>(std::move(s), std::move(r));
}

void renderStage(Canvas& canvas) {
    auto* sdl = dynamic_cast<SdlCanvas*>(&canvas);
    if (!sdl) {
        Stage::get().draw(canvas, Matrix{}, 1);
        return;
    }
    // Cleared to black before each frame, since the stage need not cover every pixel and old
    // content would show through.
    SDL_SetRenderDrawColor(sdl->renderer(), 0, 0, 0, 255);
    SDL_RenderClear(sdl->renderer());
    sdl->beginFrame();
    Stage::get().draw(*sdl, Matrix{}, 1);
    sdl->endFrame();
    // Presenting comes last, as SDL may hold draw calls back until then.
    SDL_RenderPresent(sdl->renderer());
}

bool warmUpArt(Canvas& canvas) {
    auto* sdl = dynamic_cast<SdlCanvas*>(&canvas);
    return sdl && sdl->warmUp();
}

// 0 also stands for a canvas of another kind or a point outside, so it cannot be told from black.
std::uint32_t canvasPixel(Canvas& canvas, int x, int y) {
    auto* sw = dynamic_cast<SoftwareCanvas*>(&canvas);
    if (!sw || x < 0 || y < 0 || x >= sw->surface->w || y >= sw->surface->h) return 0;
    SDL_LockSurface(sw->surface.get());
    // The pitch is in bytes and may exceed the width, so the row is found bytewise before reading
    // whole pixels.
    auto* row = static_cast<std::uint8_t*>(sw->surface->pixels) + y * sw->surface->pitch;
    std::uint32_t argb = reinterpret_cast<std::uint32_t*>(row)[x];
    SDL_UnlockSurface(sw->surface.get());
    // Drops the alpha byte: 0xFF102030 comes back as 0x102030.
    return argb & 0xFFFFFF;
}

bool saveCanvasPng(Canvas& canvas, const std::string& path) {
    auto* sw = dynamic_cast<SoftwareCanvas*>(&canvas);
    return sw && IMG_SavePNG(sw->surface.get(), path.c_str()) == 0;
}

}  // namespace plat
