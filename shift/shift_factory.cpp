#include "shift/shift_factory.h"

#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"

std::unique_ptr<plat::DisplayObject> makeShift(int code, const RunState& run) {
    switch (code) {
        case screen::kLevel1:
            return std::make_unique<Level1>(run);
        case screen::kLevel2:
            return std::make_unique<Level2>(run);
        case screen::kLevel3:
            return std::make_unique<Level3>(run);
        case screen::kLevel4:
            return std::make_unique<Level4>(run);
        case screen::kEmergency:
            return std::make_unique<Level1_Emr>(run);
        case screen::kChallenge:
            return std::make_unique<Level1_Challenges>(run);
        default:
            return nullptr;
    }
}
