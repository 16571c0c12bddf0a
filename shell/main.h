// The run state that outlives screens and shifts, and the screen switch.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "shift/run_state.h"

class Sounds;

// Traffic intensity the options screen's slider starts at; Main's
// continuousPlayIntensity starts at its interval.
constexpr int kStartTrafficIntensity = 5;

// The run's values (switches, salary, mishaps, counts) are its Run part.
class Main : public plat::Sprite, public Run {
  public:
    Main();
    ~Main() override;

    std::optional<int> versionNum;
    Sounds* sounds = nullptr;  // owned as a display child once on stage

    // Creates the screen or shift of `code` on top of everything; the caller
    // removes itself afterwards.
    void nextEvent(int code, int arg) override;
    void resetGameParameters();
    // What a shift of this run starts from, with its schedule or mode selector.
    RunState runState(int timerInstance);

    void onAddedToStage() override;

    // The screen or shift shown now (top child above Sounds), for tests.
    plat::DisplayObject* current() const;

    // Makes the shifts of codes 2, 4, 6, 8, 10 and 11; tests may replace it
    // (empty: the game's own makeShift). A factory that makes nothing leaves
    // the screen as it is.
    using ShiftFactory =
        std::function<std::unique_ptr<plat::DisplayObject>(int code, const RunState& run)>;
    static ShiftFactory& shiftFactory();

  private:
    std::unique_ptr<Sounds> pendingSounds_;
    bool started_ = false;
};

// Root item of the app: creates Main and, on handheld platforms, turns the
// app's lifecycle and key presses into Main::paused.
class NUVO : public plat::Sprite {
  public:
    // `platform` stands in for the platform's name (tests).
    explicit NUVO(std::optional<std::string> platform = std::nullopt);
    Main* main = nullptr;
    void onAddedToStage() override;

  private:
    std::optional<std::string> platform_;
};
