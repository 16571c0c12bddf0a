// Creates the shift of a screen code for Main's screen switch.
#pragma once

#include <memory>

#include "platform/display.h"
#include "shift/run_state.h"

// code: 2, 4, 6 or 8 (the four airport flows), 10 (emergency) or 11
// (challenge), started from `run`. nullptr for any other code.
std::unique_ptr<plat::DisplayObject> makeShift(int code, const RunState& run);
