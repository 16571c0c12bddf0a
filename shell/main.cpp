/*
 * Holds the run's state and switches between screens and shifts. NUVO creates one Main when it
 * reaches the stage, and Main opens the intro; from then on nextEvent() turns a screen code into a
 * display object and adds it on top. Shifts receive a RunState with the switches, the score, the
 * lives and pointers to the sounds and to Main. On platforms that offer an app pause, NUVO also
 * pauses and resumes Main.
 */
#include "shell/main.h"

#include <string>
#include <utility>

#include "common/sounds.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shift/shift_factory.h"

Main::Main() : pendingSounds_(std::make_unique<Sounds>(this)) {
    name = "Main";
    // A plain pointer that stays valid when ownership passes to the display list in
    // onAddedToStage(), since the object itself does not move.
    sounds = pendingSounds_.get();
    continuousPlayIntensity = intensityInterval(kStartTrafficIntensity);
    sounds->music();
}

Main::~Main() = default;

Main::ShiftFactory& Main::shiftFactory() {
    static ShiftFactory factory;
    return factory;
}

void Main::onAddedToStage() {
    if (started_) return;
    started_ = true;
    // The sounds go in at the bottom, so current() can tell that no screen is up when they are the
    // top child.
    addChildAt(std::move(pendingSounds_), 0);
    nextEvent(screen::kIntro, 1);
}

void Main::resetGameParameters() {
    soundOn = true;
    musicOn = true;
    voiceOn = true;
    score = 30000;
    level = 1;
    lives = 0;
    landings = 0;
    departures = 0;
}

RunState Main::runState(int timerInstance) {
    return {soundOn, musicOn, voiceOn, score, lives, timerInstance, sounds, this};
}

void Main::nextEvent(int code, int arg) {
    std::unique_ptr<plat::DisplayObject> next;
    switch (code) {
        case screen::kScoreBoards:
            next = std::make_unique<ChooseHighScores>();
            break;
        case screen::kInstructions:
            next = std::make_unique<Instructions>();
            break;
        case screen::kIntro:
            next = std::make_unique<Intro>();
            break;
        case screen::kOptions:
            // Opening the options starts a new run: score 30000, level 1 and the sound switches
            // on, set before the screen is made.
            resetGameParameters();
            next = std::make_unique<Options>();
            break;
        case screen::kIntermission1:
            next = std::make_unique<Intermission>(1);
            break;
        case screen::kIntermission3:
            next = std::make_unique<Intermission>(3);
            break;
        case screen::kGameOver:
            next = std::make_unique<GameOver>(score);
            break;
        case screen::kChallengeTime:
            next = std::make_unique<ChallengeOver_String>(score);
            break;
        case screen::kChallengeCount:
            next = std::make_unique<ChallengeOver_Int>(score, challenge);
            break;
        case screen::kSepInstructions:
            next = std::make_unique<SepInstructions>();
            break;
        case screen::kLevel1:
        case screen::kLevel2:
        case screen::kLevel3:
        case screen::kLevel4:
        case screen::kEmergency:
        case screen::kChallenge: {
            // The emergency shift always runs its own fixed schedule.
            const RunState run = runState(code == screen::kEmergency ? 10 : arg);
            const ShiftFactory& hook = shiftFactory();
            // A factory that has been set replaces makeShift() for every shift code. If the result
            // is null, nothing is added and the display stays as it was.
            next = hook ? hook(code, run) : makeShift(code, run);
            if (!next) return;
            break;
        }
        default:
            return;  // codes outside the table create nothing
    }
    // The previous screen is not removed here; the new one is placed above it.
    addChild(std::move(next));
}

plat::DisplayObject* Main::current() const {
    if (numChildren() == 0) return nullptr;
    plat::DisplayObject* top = childAt(numChildren() - 1);
    // Compared by address, so the sound object is not mistaken for a screen.
    return top == sounds ? nullptr : top;
}

NUVO::NUVO(std::optional<std::string> platform) : platform_(std::move(platform)) {
    name = "NUVO";
}

void NUVO::onAddedToStage() {
    // Keeps a second arrival on stage from creating another Main and registering the listeners
    // twice.
    if (main) return;
    main = addChild(std::make_unique<Main>());

    if (!plat::offersAppPause(platform_.value_or(plat::platformName()))) return;
    plat::addActivateListener(
        [this] {
            plat::setKeepAwake(true);
            main->paused = false;
            // The pause silenced the music while its switch stayed on: bring it back.
            Sounds* s = main->sounds;
            // Restarts the song only if music is switched on, a channel exists from an earlier
            // start and it is silent now; a song still playing is not started over.
            if (main->musicOn && s && s->mainSongSoundChannel &&
                !s->mainSongSoundChannel->playing())
                s->music();
        },
        this);
    // Copied into both listeners below, so a deactivation and a key event pause the game in the
    // same way.
    auto pauseApp = [this] {
        main->paused = true;
        plat::stopAllSounds();
    };
    plat::addDeactivateListener(pauseApp, this);
    plat::Stage::get().addKeyListener([pauseApp](const plat::KeyEvent&) { pauseApp(); }, this);
}
