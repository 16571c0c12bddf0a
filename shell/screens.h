// The menu screens: title, help, options and the separation briefing.
#pragma once

#include <array>
#include <vector>

#include "platform/ui.h"
#include "shell/button.h"
#include "shell/main.h"
#include "shell/screen_base.h"

// Traffic intensity the options slider starts at; Main's
// continuousPlayIntensity starts at its interval.
constexpr int kDefaultIntensity = kStartTrafficIntensity;

// Interval of the continuous-play main timer for intensity 1..10 (ms); 0 otherwise.
double intensityInterval(int intensity);

// The title screen, which leads to the options, the help or the score boards. Its button pointers
// are null until build() has run.
class Intro : public Screen {
  public:
    Intro();
    Button* playButton = nullptr;
    Button* instructionsButton = nullptr;
    Button* highScoresButton = nullptr;

  protected:
    void build() override;
};

// The help screen: two columns of text, with ways on to the options and back to the title.
class Instructions : public Screen {
  public:
    Instructions();
    Button* playGame = nullptr;
    Button* mainMenu = nullptr;

  protected:
    void build() override;
};

// The screen where a campaign, a challenge or continuous play is chosen. The selected boxes are
// the only record of the choices, so a new Options starts from the defaults again, except for
// music, which follows Main's flag.
class Options : public Screen {
  public:
    Options();

    Button* playButton1 = nullptr;      // crossing campaign
    Button* savedGameButton = nullptr;  // parallel campaign
    Button* playButton2 = nullptr;      // the chosen challenge
    Button* playButton3 = nullptr;      // continuous play
    Button* menuButton = nullptr;

    // One group: selecting a box clears the other four. Their item names tie them to the challenge
    // modes.
    plat::CheckBox* challenges_how_long = nullptr;
    plat::CheckBox* challenges_how_many = nullptr;
    plat::CheckBox* challenges_ground_stop = nullptr;
    plat::CheckBox* challenges_separation = nullptr;
    plat::CheckBox* challenges_emergencies = nullptr;
    // Three groups of two follow: airport, flow and light.
    plat::CheckBox* continuous_config_crossing = nullptr;
    plat::CheckBox* continuous_config_parallel = nullptr;
    plat::CheckBox* continuous_direction_east = nullptr;
    plat::CheckBox* continuous_direction_west = nullptr;
    plat::CheckBox* continuous_enviro_clear = nullptr;
    plat::CheckBox* continuous_enviro_night = nullptr;
    plat::CheckBox* musicButton = nullptr;

    plat::Slider* trafficIntensity = nullptr;
    // Shows the slider's value and is also where playContinuous() reads it from.
    plat::TextField* trafficIntensityDisplay = nullptr;

    // The button and box handlers, callable directly.
    void playCrossingCampaign();
    void playParallelCampaign();
    // Stays on this screen when no challenge is selected.
    void playChallenge();
    // Needs build() to have run, since it reads the intensity display.
    void playContinuous();
    void backToMenu();
    // Flips Main's music flag and sets the box to match; does nothing without Main.
    void playMusic();
    // The four select methods pass the clicked box and its own group to selectIn().
    void selectChallenge(plat::CheckBox* box);
    void selectConfig(plat::CheckBox* box);
    void selectDirection(plat::CheckBox* box);
    void selectEnviro(plat::CheckBox* box);

  protected:
    void build() override;
    // Clears the handlers of the boxes and the slider, which leave() does not know about.
    void detachControls() override;

  private:
    plat::CheckBox* addBox(const std::string& itemName, const std::string& label, double x,
                           double y, bool selected, std::vector<plat::CheckBox*>& group,
                           void (Options::*select)(plat::CheckBox*));
    void addHeading(double cx, double y, const std::string& text);
    void addNote(double cx, double y, const std::string& text);
    void addLabel(double cx, double y, const std::string& text);
    void addCampaignColumn(double cx);
    void addChallengeColumn(double cx);
    void addContinuousColumn(double cx);
    void addIntensitySlider(double cx, double y);
    void addBottomRow(double firstX, double lastX);
    void showIntensity();
    static void selectIn(const std::vector<plat::CheckBox*>& group, plat::CheckBox* box);
    static plat::CheckBox* selectedIn(const std::vector<plat::CheckBox*>& group);

    // Filled by addBox() and not owned; the boxes are children of the screen.
    std::vector<plat::CheckBox*> challengeGroup_, configGroup_, directionGroup_, enviroGroup_;
    // Holds the grouped boxes and the music box, for detachControls().
    std::vector<plat::CheckBox*> boxes_;
};

// The briefing before the separation challenge; its menu button returns to the options, not to the
// title.
class SepInstructions : public Screen {
  public:
    SepInstructions();
    Button* menuButton = nullptr;
    Button* playButton = nullptr;

  protected:
    void build() override;
};
