#include "shift/shift_factory.h"

#include "shell/main.h"
#include "shift/level1.h"

std::unique_ptr<plat::DisplayObject> makeShift(int code, bool soundOn, bool musicOn, bool voiceOn,
                                               int score, double lives, int timerInstance,
                                               Sounds* sounds) {
    switch (code) {
        case screen::kLevel1:
            return std::make_unique<Level1>(soundOn, musicOn, voiceOn, score, lives, timerInstance,
                                            sounds);
        default:
            return nullptr;  // the other shifts are not built yet
    }
}
