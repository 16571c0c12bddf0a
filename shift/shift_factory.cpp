#include "shift/shift_factory.h"

#include "shell/main.h"
#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"

std::unique_ptr<plat::DisplayObject> makeShift(int code, bool soundOn, bool musicOn, bool voiceOn,
                                               int score, double lives, int timerInstance,
                                               Sounds* sounds) {
    switch (code) {
        case screen::kLevel1:
            return std::make_unique<Level1>(soundOn, musicOn, voiceOn, score, lives, timerInstance,
                                            sounds);
        case screen::kLevel2:
            return std::make_unique<Level2>(soundOn, musicOn, voiceOn, score, lives, timerInstance,
                                            sounds);
        case screen::kLevel3:
            return std::make_unique<Level3>(soundOn, musicOn, voiceOn, score, lives, timerInstance,
                                            sounds);
        case screen::kLevel4:
            return std::make_unique<Level4>(soundOn, musicOn, voiceOn, score, lives, timerInstance,
                                            sounds);
        case screen::kEmergency:
            return std::make_unique<Level1_Emr>(soundOn, musicOn, voiceOn, score, lives,
                                                timerInstance, sounds);
        case screen::kChallenge:
            return std::make_unique<Level1_Challenges>(soundOn, musicOn, voiceOn, score, lives,
                                                       timerInstance, sounds);
        default:
            return nullptr;  // the other shifts are not built yet
    }
}
