// Creates the shift of a screen code for Main's screen switch.
#pragma once

#include <memory>

#include "platform/display.h"

class Sounds;

// code: 2, 4, 6 or 8 (the four airport flows), 10 (emergency) or 11
// (challenge); timerInstance is the shift's schedule or mode selector as the
// shift receives it. nullptr when that shift does not exist.
std::unique_ptr<plat::DisplayObject> makeShift(int code, bool soundOn, bool musicOn, bool voiceOn,
                                               int score, double lives, int timerInstance,
                                               Sounds* sounds);
