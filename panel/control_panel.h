// The instruction pop-up of one aircraft: a status line and the buttons its
// plan, phase and state allow. One click becomes one call on the aircraft, the
// pilot's read-back and the close. The panels of the other airport flows and
// modes derive from this one and override their button rules, their key table
// and their closing step.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/flight_panel.h"
#include "panel/instruction_key.h"

class Aircraft;
class Sounds;

class ControlPanel : public FlightPanel {
  public:
    ControlPanel(Plan flightPlan, Phase flightPhase, int apron, std::string callSign,
                 std::string runway, Sounds* sounds);
    ~ControlPanel() override;

    // The build runs once, when the panel is added to its aircraft.
    void onAddedToStage() override;
    void openPopup() override;
    void refreshPanel() override;
    void buttonCloseClicked() override;

    Aircraft* owner() const { return p; }
    // Not the shift's open panel. Closed is final: a closed panel shrinks
    // away and is destroyed.
    bool closed() const override;

    // --- widgets, rebuilt by every build ---
    // The panel's own drawing, fitted to what each build shows.
    plat::Shape* drawing = nullptr;
    plat::ArtItem* buttonClose = nullptr;
    Sounds* sounds;
    Plan flightPlan;
    Phase flightPhase;
    int apron;
    std::string ident;
    plat::ArtItem* button1 = nullptr;
    plat::ArtItem* button2 = nullptr;
    plat::ArtItem* button3 = nullptr;
    plat::ArtItem* buttonLeft = nullptr;
    plat::ArtItem* buttonRight = nullptr;
    plat::ArtItem* button360Left = nullptr;
    plat::ArtItem* button360Right = nullptr;
    plat::ArtItem* buttonDepartureLeft = nullptr;
    plat::ArtItem* buttonDepartureRight = nullptr;
    plat::TextField* button1text = nullptr;
    plat::TextField* button2text = nullptr;
    plat::TextField* button3text = nullptr;
    plat::TextField* buttonLefttext = nullptr;
    plat::TextField* buttonRighttext = nullptr;
    plat::TextField* button360Lefttext = nullptr;
    plat::TextField* button360Righttext = nullptr;
    plat::TextField* buttonDepartureLefttext = nullptr;
    plat::TextField* buttonDepartureRighttext = nullptr;
    plat::TextField* lastInstructionGivenText = nullptr;
    // Instruction keys of the three wide buttons; a rebuild does not clear them.
    InstructionKey instruction1 = InstructionKey::none;
    InstructionKey instruction2 = InstructionKey::none;
    InstructionKey instruction3 = InstructionKey::none;
    std::string referenceToRunway;

    // --- clicks ---
    void button1Clicked();
    void button2Clicked();
    void button3Clicked();
    virtual void setInstructionToButton(InstructionKey key);
    virtual void buttonLeftClicked();
    virtual void buttonRightClicked();
    virtual void button360LeftClicked();
    virtual void button360RightClicked();
    void buttonDepartureLeftClicked();
    void buttonDepartureRightClicked();

    // Layout of the widgets, in the panel's own units.
    static constexpr double kStatusY = -64, kStatusLoweredY = -15;
    static constexpr double kButton3Y = -20, kButton3RaisedY = -30;
    static constexpr double kOpenScale = 1.4;
    // The drawing's full extent: wide enough for the longest status line.
    static constexpr double kWidth = 264, kHeight = 144;

  protected:
    // Where a read-back's runway comes from.
    enum class Runway { None, PanelCopy, Aircraft };
    // One instruction key: the call on the aircraft and its read-back.
    struct Instruction {
        InstructionKey key;
        void (*call)(Aircraft&);
        const char* voice;  // nullptr: no phrase clip
        Runway runway;
    };

    // The choice of status line and buttons, run by every build: giving way,
    // 360 and go-around first, then this flow's own phases, then the phases
    // every flow shares.
    virtual void setButtons();
    // The phases whose rules are this flow's own; true when the phase was one.
    virtual bool flowPhaseButtons(Plan plan, Phase phase);
    // The shared phases of an arrival on its approach and of a departure from
    // taxi-out to leaving; true when the phase was one of the arrival's.
    bool arrivalButtons(Plan plan, Phase phase);
    void departureButtons(Phase phase);
    // The status line of an arrival on its approach.
    virtual std::string landingText(Plan plan) const;
    // The light-traffic arrival: never offered a runway change.
    virtual Plan lightArrival() const { return Plan::k36arrival; }
    // Whether the light-traffic arrival flies a downwind the player shapes.
    virtual bool shapesDownwind() const { return true; }
    // This flow's instruction keys ("changeRunways" is handled on its own).
    virtual const std::vector<Instruction>& instructions() const;
    // A flow's own keys followed by the ones every flow shares: line-up and
    // takeoff (their read-backs naming the runway from `departure`), go-around,
    // giving way, abort, and, where the player shapes one, the downwind keys.
    static std::vector<Instruction> withSharedKeys(std::vector<Instruction> own, Runway departure,
                                                   bool downwind);
    // "changeRunways": too late once committed, else the change, the new
    // reference runway by the new plan, and the read-back.
    void changeRunwaysKey();
    struct RunwaySwap {
        Plan plan;
        const char* runway;
    };
    virtual std::array<RunwaySwap, 2> runwaySwaps() const;
    virtual Runway changedRunwayReadBack() const { return Runway::PanelCopy; }
    // The runway named in a read-back.
    virtual std::optional<std::string> readBackRunway(Runway from) const;
    // Runs last when the panel closes.
    virtual void afterClose() {}

    // Building blocks for setButtons.
    void setStatus(const std::string& text, bool lowered = false);
    void showWide(int which, const std::string& label, InstructionKey key);
    void raiseButton3();
    void showSpeedPair();
    void showThreeSixtyPair();
    void showTurnPair();
    void showDownwindChoice();
    // A departure asking to taxi: the offer for its plan, nothing for others.
    using Names = std::array<const char*, 3>;
    void offerTaxi(Plan plan, const std::array<Plan, 3>& departures, const Names& labels,
                   const std::array<InstructionKey, 3>& keys);
    // Waiting at, or crossing, the runway named: true when the phase was one.
    bool crossingButtons(Phase phase, const std::string& runway);

    void reply(const std::optional<std::string>& voiceKey,
               const std::optional<std::string>& runway);

    Aircraft* p = nullptr;

  private:
    void build();
    // Draws the panel around the status line and the buttons shown, with the
    // header band only behind a status line that sits in it.
    void fitDrawing();
    // The whole panel, close button included, at its open scale, in its
    // aircraft's coordinates, which are the playfield's.
    plat::Rect openBox() const;
    // Moves the panel the shortest way that puts its open box on the playfield.
    void moveOntoField();
    void detachHandlers();
    void removeWidgets();
    void pairClicked(void (*call)(Aircraft&), const char* voice);
    bool built_ = false;
};

// The open or shrinking panel of an aircraft; nullptr when it has none.
ControlPanel* panelOf(const Aircraft* aircraft);

// A panel of class P for an aircraft, from its flight as it stands now.
template <class P>
std::unique_ptr<FlightPanel> makePanelFor(const Aircraft& a) {
    return std::make_unique<P>(a.flightPlan, a.flightPhase, a.apron, a.ident, a.referenceToRunway,
                               a.sounds);
}

// Challenge shift: the same rules; the challenge's own refusals act inside
// the aircraft.
class ControlPanel_Challenges : public ControlPanel {
  public:
    using ControlPanel::ControlPanel;
};
