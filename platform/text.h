// Fitting text into the room it has: one-line fields that shrink to their
// width, and wrapped fields whose lines come out even.
#pragma once

#include "platform/display.h"

namespace plat {

// Makes the field one line and lowers its font size, in half steps down to
// `minSize`, until the text is at most `maxWidth` wide. A text that fits keeps
// its size.
void fitToWidth(TextField& tf, double maxWidth, double minSize);

// For a wrapped field: narrows its box to the least width that still takes
// the same number of lines, keeping the box's centre, so that the lines come
// out about equally long instead of a full line over a short one.
void balanceLines(TextField& tf);

}  // namespace plat
