// The Canvas over an SDL_Renderer (platform-internal). Art is rasterised at
// the size it is drawn at (in a few scale steps, up to 2x) and cached; text
// lines are cached as white textures tinted when drawn, and dropped once
// unused for a while.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display.h"

namespace plat {

class SdlCanvas : public Canvas {
  public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;

    void drawArt(const std::string& item, int frame, const Matrix& m, double alpha) override;
    void drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) override;
    void drawText(const TextField& tf, const Matrix& m, double alpha) override;

    // Around each drawn frame: picks up the output scale, evicts stale textures.
    void beginFrame();
    void endFrame();
    SDL_Renderer* renderer() const { return renderer_; }
    void releaseTextures();  // before the renderer goes

  private:
    struct Cached {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    Cached* artTexture(const std::string& path, int pw, int ph);
    Cached* lineTexture(const std::string& text, int font, int px);
    void drawTextLine(const std::string& text, int font, double size, Color c, double x, double y,
                      const Matrix& m, double alpha);
    void drawTexturedQuad(SDL_Texture* tex, const Point corners[4], Color tint, double alpha);
    void fillTriangles(const std::vector<Point>& pts, const std::vector<int>& idx, Color c,
                       const Matrix& m, double alpha);
    void fillConvex(const std::vector<Point>& pts, Color c, const Matrix& m, double alpha);
    void placeholder(const std::string& item, const Matrix& m, double alpha);
    double pixelScale(const Matrix& m) const;

    SDL_Renderer* renderer_;
    double outScale_ = 1;
    std::uint64_t frame_ = 0;
    std::map<std::tuple<std::string, int, int>, Cached> art_;  // by pixel size
    std::map<std::string, bool> badFiles_;
    std::map<std::tuple<std::string, int, int>, Cached> text_;
};

}  // namespace plat
