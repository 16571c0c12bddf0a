// The Canvas over an SDL_Renderer (platform-internal). Art is rasterised at
// the window's exact output scale times the item's own scale (in half steps)
// and kept for as long as the output scale holds; text lines are cached as
// white textures tinted when drawn, and dropped once unused for a while.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display.h"
#include "platform/redraw.h"
#include "platform/sdl_handles.h"

namespace plat {

class SdlCanvas : public Canvas {
  public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;

    void drawArt(const std::string& item, int frame, const Matrix& m, double alpha) override;
    void drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) override;
    void drawText(const TextField& tf, const Matrix& m, double alpha) override;

    // Around each drawn frame: picks up the output scale, evicts stale text.
    void beginFrame();
    void endFrame();
    SDL_Renderer* renderer() const { return renderer_; }
    void releaseTextures();  // before the renderer goes
    void releaseArt();
    // Rasterises one art frame not drawn yet (at the item's own size), so a
    // panel opening later finds its art ready: kept packed until first drawn,
    // then only uploaded. False when all are done.
    bool warmUp();
    std::size_t artTextureCount() const { return art_.size(); }
    // Writes every draw call of the next frame, with where its textures come
    // from, to a text file (for the benchmark's bare replay).
    void recordNextFrame(const std::string& path) { recordPath_ = path; }

  private:
    struct Cached {
        UniqueTexture tex;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        std::vector<TexturePiece> pieces;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
    };
    // An art frame rasterised ahead of use, packed, and back.
    static std::vector<unsigned char> pack(SDL_Surface* surf);
    static UniqueSurface unpack(const std::vector<unsigned char>& png);
    Cached* artTexture(const std::string& path, bool svg, int pw, int ph);
    void artPixelSize(const ArtFrame& fr, double itemScale, int& pw, int& ph) const;
    void drawPieces(Cached& c, const Point corners[4], double alpha);
    Cached* lineTexture(const std::string& text, int font, int px);
    void drawTextLine(const std::string& text, int font, double size, Color c, double x, double y,
                      const Matrix& m, double alpha);
    void drawTexturedQuad(SDL_Texture* tex, const Point corners[4], Color tint, double alpha);
    // The part uvBox of the texture (0..1) onto the quad.
    void texturedQuad(SDL_Texture* tex, const Point corners[4], SDL_Color col, SDL_FRect uvBox);
    void fillTriangles(const std::vector<Point>& pts, const std::vector<int>& idx, Color c,
                       const Matrix& m, double alpha);
    void fillConvex(const std::vector<Point>& pts, Color c, const Matrix& m, double alpha);
    void placeholder(const std::string& item, const Matrix& m, double alpha);
    void geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);
    double pixelScale(const Matrix& m) const;

    SDL_Renderer* renderer_;
    double outScale_ = 1;
    double artScale_ = 0;  // output scale the art is rasterised for
    int maxTexW_ = 0, maxTexH_ = 0;
    std::size_t warmed_ = 0;  // art frames looked at by warmUp
    std::uint64_t frame_ = 0;
    std::map<std::tuple<std::string, int, int>, Cached> art_;  // by pixel size
    // By pixel size: rasterised ahead, not drawn yet.
    std::map<std::tuple<std::string, int, int>, std::vector<unsigned char>> warm_;
    std::map<std::string, bool> badFiles_;
    std::map<std::tuple<std::string, int, int>, Cached> text_;
    std::map<SDL_Texture*, std::string> sources_;  // how each texture was made
    std::string recordPath_;
    std::FILE* record_ = nullptr;
    std::map<SDL_Texture*, int> recorded_;
    const char* tag_ = "shape";  // what is being drawn, for the record
};

}  // namespace plat
