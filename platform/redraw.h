// Whether the picture changed: a fingerprint of everything the stage would
// draw, so the main loop presents a frame only when it differs from the last.
// No SDL here; tests check it headless.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace plat {

// A canvas that draws nothing and hashes each draw call it is given (item,
// frame, transform, alpha, shape, text and caret), in order.
class SignatureCanvas : public Canvas {
  public:
    void drawArt(const std::string& item, int frame, const Matrix& m, double alpha) override;
    void drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) override;
    void drawText(const TextField& tf, const Matrix& m, double alpha) override;
    std::uint64_t value() const { return h_; }

  private:
    void add(const void* p, std::size_t n);
    void add(double v) { add(&v, sizeof v); }
    void add(const std::string& s);
    void add(const Matrix& m);
    void add(Color c);
    std::uint64_t h_ = 1469598103934665603ull;
};

// Fingerprint of the whole stage as it would be drawn now.
std::uint64_t stageSignature();

// Part of a rasterised image drawn as one quad, in image pixels. Opaque parts
// are drawn without blending, and see-through parts not at all.
struct TexturePiece {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
};
// Splits an image (its alpha channel, `stride` bytes between pixels and
// `pitch` between rows) into the pieces worth drawing: the box of its visible
// pixels, or, when that box is mostly a see-through hole around its middle
// (a frame or border), the four strips around the hole.
std::vector<TexturePiece> texturePieces(const unsigned char* alpha, int w, int h, int stride,
                                        int pitch);

}  // namespace plat
