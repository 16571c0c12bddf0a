// What a shift starts from, handed over whole by Main's screen switch.
#pragma once

class Main;
class Sounds;

struct RunState {
    // The player's switches as the shift starts.
    bool soundOn = true;
    bool musicOn = true;
    bool voiceOn = true;
    // Salary and mishaps carried over from the shifts before.
    int score = 30000;
    double lives = 0;
    // The shift's schedule or mode selector.
    int timerInstance = 1;
    Sounds* sounds = nullptr;
    // The run the shift reports its counts to and hands back at its end; none
    // for a shift run on its own.
    Main* main = nullptr;
};
