// Drawing the stage without a window: a software canvas for benchmarks and
// rendering checks. Needs no display (SDL's software renderer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display.h"

namespace plat {

// A w x h pixel canvas that shows the 1000 x 725 stage scaled to fit.
std::unique_ptr<Canvas> makeSoftwareCanvas(int w, int h);
// Clears the canvas and draws the whole stage tree onto it.
void renderStage(Canvas& canvas);
// Rasterises one art frame not drawn yet, as the window does while idle;
// false when none is left (or for other canvases).
bool warmUpArt(Canvas& canvas);
// 0xRRGGBB at a pixel of a software canvas (0 outside it or for other canvases).
std::uint32_t canvasPixel(Canvas& canvas, int x, int y);
// Writes a software canvas to a PNG file.
bool saveCanvasPng(Canvas& canvas, const std::string& path);

}  // namespace plat
