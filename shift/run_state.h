// What a shift starts from, handed over whole by Main's screen switch
// (Main::runState); Main holds the values between shifts.
#pragma once

class Main;
class Sounds;

struct RunState {
    // The player's switches as the shift starts.
    bool soundOn{}, musicOn{}, voiceOn{};
    // Salary and mishaps carried over from the shifts before.
    int score{};
    double lives{};
    // The shift's schedule or mode selector.
    int timerInstance{};
    Sounds* sounds{};
    // The run the shift reports its counts to and hands back at its end; none
    // for a shift run on its own.
    Main* main{};
};
