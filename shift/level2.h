// The crossing-runway airport in west flow: the east-flow shift with its own
// tables (runways 24 and 30, light traffic on 18), three initial flights, no
// light-traffic warning, and a run that always ends in the game-over screen.
#pragma once

#include "shift/level1.h"

// The table of this shift.
const ShiftTable& level2Table();

class Level2 : public Level1 {
  public:
    explicit Level2(const RunState& run);

  protected:
    // The last shift of the crossing campaign: game over, whatever the count.
    int endScreen() const override;
    const ShiftTable& table() const override { return level2Table(); }
};
