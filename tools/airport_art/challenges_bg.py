#!/usr/bin/env python3
"""Draws the challenge shift's background: the crossing-runway airport of
crossing_bg.py with the taxi lanes to the west-apron overflow spot, which
only the ground-stop challenge uses (lines through the flown paths).

    tools/airport_art/challenges_bg.py assets/art/Level1_Challenges_bg
"""
import sys

import crossing_bg as cb

OVERFLOW_LANES = [
    # from the runway-06 exit path, past the hold line of 12, turning north-west
    [[636.7, 344.4], [605.4, 362.2], [602.5, 362.7], [599.6, 362.1], [551.0, 334.0],
     [536.0, 326.0]],
    # from the runway-12 exit path, straight on past (591, 359)
    [[627.9, 378.0], [551.0, 333.6], [536.0, 326.0]],
]

if __name__ == "__main__":
    cb.TAXIWAYS = list(cb.TAXIWAYS) + OVERFLOW_LANES
    cb.main(sys.argv)
