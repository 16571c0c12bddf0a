// The control panel: building, opening, dragging, rebuilding, the dispatch of a
// click, closing, and the button rules of the crossing-runway airport in east
// flow.
#include "panel/control_panel.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "common/sounds.h"
#include "platform/engine.h"

namespace {

constexpr plat::Color kLabelColor{0xFFFFFF, 1};
constexpr double kLabelSize = 14;
constexpr double kLabelY = -11;
constexpr double kStatusX = 0;
// The drawing: the header band behind a raised status line, the room kept
// around what the panel shows, and the close button on the top right corner,
// clear of the longest status line.
constexpr double kHalfW = ControlPanel::kWidth / 2;
constexpr double kBandTop = -66, kBandBottom = -43;
constexpr double kPad = 8, kBandInset = 5;
constexpr double kCloseInset = 8;
constexpr plat::Color kBodyColor{0x13202F, 0.92}, kEdgeColor{0x8FB3D9, 0.8};
constexpr plat::Color kBandColor{0xFFFFFF, 0.07};

// How far a span starting at `from` moves to lie within [0, room]; the span
// always fits, the widest panel being far smaller than the field.
double inward(double from, double size, double room) {
    // With a room of 800, a span of 180 starting at 650 ends at 830 and gives -30; one starting at
    // -12 gives 12.
    if (from < 0) return -from;
    if (from + size > room) return room - (from + size);
    return 0;
}

// How far a box moves to lie on the playfield.
plat::Point intoField(const plat::Rect& box) {
    return {inward(box.x, box.w, plat::Stage::kWidth), inward(box.y, box.h, plat::Stage::kHeight)};
}

plat::TextField* makeLabel(plat::DisplayObject* parent, double x, double y) {
    auto* tf = parent->make<plat::TextField>("", kLabelSize, kLabelColor, plat::Font::Sans,
                                             plat::Align::Center);
    // A zero-wide box centred on x: the text grows equally to both sides.
    tf->autoSize = true;
    tf->width = 0;
    tf->x = x;
    tf->y = y;
    // The label leaves the mouse to the button it sits on, so a click on the text counts as a
    // click on the button.
    tf->mouseEnabled = false;
    tf->mouseChildren = false;
    return tf;
}

// Buttons start hidden, and setButtons shows those the state calls for. The label is a child of
// the button, so moving or hiding the button takes its text along.
plat::ArtItem* makeButton(plat::DisplayObject* parent, const char* art, double x, double y,
                          double labelX, plat::TextField** label) {
    auto* b = parent->make<plat::ArtItem>(art);
    b->x = x;
    b->y = y;
    b->visible = false;
    b->buttonMode = true;
    *label = makeLabel(b, labelX, kLabelY);
    return b;
}

}  // namespace

// Only the drawing and the close button are made here; the rest waits for build(), which needs the
// parent. The plan, phase, apron, call sign and runway are copies. refreshPanel renews the plan
// and phase, but the runway stays as given, and the read-backs count on that.
ControlPanel::ControlPanel(Plan flightPlan_, Phase flightPhase_, int apron_, std::string callSign,
                           std::string runway, Sounds* sounds_)
    : sounds(sounds_),
      flightPlan(flightPlan_),
      flightPhase(flightPhase_),
      apron(apron_),
      ident(std::move(callSign)),
      referenceToRunway(std::move(runway)) {
    name = "controlPanel";
    drawing = make<plat::Shape>();
    buttonClose = make<plat::ArtItem>("ControlPanelClose");
    buttonClose->buttonMode = true;
    width = kWidth;
    height = kHeight;
    // A press anywhere on the panel drags it; any release drops it.
    onMouseDown = [this](plat::MouseEvent&) { startDrag(); };
    onMouseUp = [this](plat::MouseEvent&) { stopDrag(); };
}

// A panel destroyed together with its aircraft must not touch the aircraft,
// which is half gone by then.
ControlPanel::~ControlPanel() = default;

void ControlPanel::onAddedToStage() {
    // Being added to the stage again must not build a second set of widgets over the first.
    if (built_) return;
    build();
}

void ControlPanel::build() {
    built_ = true;
    // Null when the parent is no Aircraft. The buttons then stay hidden, and closed() answers
    // true, which keeps the click handlers away from `p`.
    p = dynamic_cast<Aircraft*>(parent());

    // Several buttons share a place: button1 lies in the row of the speed and turn pairs (y 40),
    // button2 in that of the 360 pair (y 10). The button rules must therefore show only one user
    // of a row at a time.
    button1 = makeButton(this, "WideButton", 0, 40, 0, &button1text);
    button2 = makeButton(this, "WideButton", 0, 10, 0, &button2text);
    button3 = makeButton(this, "WideButton", 0, kButton3Y, 0, &button3text);
    buttonLeft = makeButton(this, "LeftButton", -55, 40, 0, &buttonLefttext);
    buttonRight = makeButton(this, "RightButton", 55, 40, -5, &buttonRighttext);
    button360Left = makeButton(this, "LeftButton", -55, 10, 0, &button360Lefttext);
    button360Right = makeButton(this, "RightButton", 55, 10, -5, &button360Righttext);
    buttonDepartureLeft = makeButton(this, "LeftButton", -55, 40, 0, &buttonDepartureLefttext);
    buttonDepartureRight = makeButton(this, "RightButton", 55, 40, -5, &buttonDepartureRighttext);
    lastInstructionGivenText = makeLabel(this, kStatusX, kStatusY);

    button1->onClick = [this](plat::MouseEvent&) { button1Clicked(); };
    button2->onClick = [this](plat::MouseEvent&) { button2Clicked(); };
    button3->onClick = [this](plat::MouseEvent&) { button3Clicked(); };
    buttonLeft->onClick = [this](plat::MouseEvent&) { buttonLeftClicked(); };
    buttonRight->onClick = [this](plat::MouseEvent&) { buttonRightClicked(); };
    button360Left->onClick = [this](plat::MouseEvent&) { button360LeftClicked(); };
    button360Right->onClick = [this](plat::MouseEvent&) { button360RightClicked(); };
    buttonDepartureLeft->onClick = [this](plat::MouseEvent&) { buttonDepartureLeftClicked(); };
    buttonDepartureRight->onClick = [this](plat::MouseEvent&) { buttonDepartureRightClicked(); };
    // The close button outlives a rebuild, but detachHandlers took its handler, so it has to be
    // set again with those of the new buttons.
    buttonClose->onClick = [this](plat::MouseEvent&) { buttonCloseClicked(); };

    // The buttons are chosen first, because fitDrawing sizes the panel by what is visible.
    if (p) setButtons();
    fitDrawing();
}

void ControlPanel::fitDrawing() {
    // Collects, in the panel's own coordinates, the box around what is shown. An empty box is
    // replaced by the first button's box instead of being united with it, so the origin does not
    // count as content.
    plat::Rect shown;
    for (const plat::ArtItem* b :
         {button1, button2, button3, buttonLeft, buttonRight, button360Left, button360Right,
          buttonDepartureLeft, buttonDepartureRight})
        if (b->visible)
            shown = shown.empty() ? b->getBounds(this) : shown.united(b->getBounds(this));
    const plat::TextField* status = lastInstructionGivenText;
    // Only a status line at its raised height gets the header band. A lowered one is treated as
    // content, and the panel is drawn around it.
    const bool inBand = !status->text.empty() && status->y == kStatusY;
    if (!status->text.empty() && !inBand) {
        const plat::Rect r = status->getBounds(this);
        shown = shown.empty() ? r : shown.united(r);
    }
    // With nothing to show the panel is a bare strip where the status would be.
    double top = kBandTop - kPad, bottom = kBandBottom + kPad;
    // With the band the top stays at -74 (-66 less the padding of 8) and the bottom is at least
    // -35. Buttons reaching down to y 55 push the bottom to 63. Without the band both edges follow
    // the content.
    if (inBand) {
        if (!shown.empty()) bottom = std::max(bottom, shown.y + shown.h + kPad);
    } else if (!shown.empty()) {
        top = shown.y - kPad;
        bottom = shown.y + shown.h + kPad;
    }
    drawing->clear();
    drawing->fillRect(-kHalfW, top, kWidth, bottom - top, kBodyColor, 12);
    drawing->strokeRect(-kHalfW, top, kWidth, bottom - top, kEdgeColor, 2, 12);
    if (inBand)
        drawing->fillRect(-kHalfW + kBandInset, kBandTop, kWidth - 2 * kBandInset,
                          kBandBottom - kBandTop, kBandColor, 7);
    buttonClose->x = kHalfW - kCloseInset;
    // The top edge moves with the content, so the close button is placed again at each fit.
    buttonClose->y = top;
}

// Used before a rebuild and on closing, since in both cases the old buttons live on for a while
// and a late click on them must do nothing. Pointers may still be null if the panel was not built
// yet.
void ControlPanel::detachHandlers() {
    for (plat::ArtItem* b :
         {button1, button2, button3, buttonLeft, buttonRight, button360Left, button360Right,
          buttonDepartureLeft, buttonDepartureRight, buttonClose})
        if (b) b->onClick = nullptr;
}

void ControlPanel::removeWidgets() {
    // Deferred: a rebuild may run inside the click handler of one of them.
    for (plat::DisplayObject* w : std::initializer_list<plat::DisplayObject*>{
             button1, button2, button3, buttonLeft, buttonRight, button360Left, button360Right,
             buttonDepartureLeft, buttonDepartureRight, lastInstructionGivenText})
        if (w) w->destroy();
    // The pointers are dropped at once although the widgets go later, so nothing here can reach a
    // dying one. The button labels are not destroyed by hand because they belong to their buttons;
    // the status line hangs on the panel itself and is in the list above.
    button1 = button2 = button3 = nullptr;
    buttonLeft = buttonRight = button360Left = button360Right = nullptr;
    buttonDepartureLeft = buttonDepartureRight = nullptr;
    button1text = button2text = button3text = nullptr;
    buttonLefttext = buttonRighttext = button360Lefttext = button360Righttext = nullptr;
    buttonDepartureLefttext = buttonDepartureRighttext = nullptr;
    lastInstructionGivenText = nullptr;
}

plat::Rect ControlPanel::openBox() const {
    // Uses the full open scale instead of the current one, so the box is that of the finished
    // panel even while the opening tween still has it small.
    const plat::Rect r = getBounds(this);
    return {x + kOpenScale * r.x, y + kOpenScale * r.y, kOpenScale * r.w, kOpenScale * r.h};
}

void ControlPanel::moveOntoField() {
    const plat::Point by = intoField(openBox());
    x += by.x;
    y += by.y;
}

// Placed by its aircraft beside it, but never partly off the field: a close
// button out of reach strands the panel.
void ControlPanel::openPopup() {
    // Done before the tween, so the panel grows at its final place.
    moveOntoField();
    scaleX = scaleY = 0.2;
    plat::tweenScale(this, 0.2, kOpenScale, 0.2, plat::Easing::BounceOut);
}

// A panel is open only while its shift's openPanel names it. One that is shrinking away still
// exists but counts as closed already, as does one without an aircraft or shift. An answer of
// false also means that `p` and its shift can be used without a further null check.
bool ControlPanel::closed() const {
    const Airfield* shift = p ? p->shift() : nullptr;
    return !shift || shift->openPanel.panel() != this;
}

// Rebuilds the open panel after its aircraft changed state: the old widgets go, the plan and phase
// are copied anew, and build() chooses the buttons again. A panel not built yet is left alone, as
// it will be built when it reaches the stage.
void ControlPanel::refreshPanel() {
    if (closed() || !built_) return;
    // A panel that grows must not grow off the field, unless the player
    // already dragged it partly off.
    const plat::Point off = intoField(openBox());
    // Has to be measured before the widgets change, while the box is still the one the player
    // sees.
    const bool onField = std::abs(off.x) + std::abs(off.y) < 1e-6;  // rounding aside
    // Handlers go first: removal is deferred, and the old buttons must not answer in the meantime.
    detachHandlers();
    removeWidgets();
    flightPlan = p->flightPlan;
    flightPhase = p->flightPhase;
    build();
    if (onField) moveOntoField();
}

// Each way of closing by click ends here, including after an instruction. The first check makes a
// second call harmless while the panel shrinks.
void ControlPanel::buttonCloseClicked() {
    if (closed()) return;
    // From here on closed() is true, so clicks during the 0.3 s of shrinking are ignored and
    // another panel can be opened meanwhile.
    p->shift()->openPanel.release(this);
    // The opening tween may not have finished; the shrinking starts from full size in either case.
    scaleX = scaleY = kOpenScale;
    // Gone for good once shrunk: taken off the aircraft at once.
    plat::tweenScale(this, kOpenScale, 0, 0.3, plat::Easing::BackIn, [this] { destroy(); });
    detachHandlers();
    if (p->panelIndication) p->panelIndication->alpha = 0;
    afterClose();
}

// --- building blocks of setButtons ---

void ControlPanel::setStatus(const std::string& text, bool lowered) {
    lastInstructionGivenText->text = text;
    lastInstructionGivenText->y = lowered ? kStatusLoweredY : kStatusY;
}

// Shows wide button 1, 2 or, for other numbers, 3, and stores the key its click will carry out.
// The same button serves many instructions, so label and key must be set together. A second call
// for the same button in one build replaces the first.
void ControlPanel::showWide(int which, const std::string& label, InstructionKey key) {
    plat::ArtItem* b = which == 1 ? button1 : which == 2 ? button2 : button3;
    plat::TextField* t = which == 1 ? button1text : which == 2 ? button2text : button3text;
    auto& instruction = which == 1 ? instruction1 : which == 2 ? instruction2 : instruction3;
    b->visible = true;
    t->text = label;
    instruction = key;
}

void ControlPanel::raiseButton3() {
    // Holds until the next rebuild, which makes a new button3 at kButton3Y.
    button3->y = kButton3RaisedY;
}

// At 1 both buttons are offered. Above 1 only SLOWER remains and below 1 only FASTER, so an
// aircraft already sped up can only be brought back.
void ControlPanel::showSpeedPair() {
    if (p->speedAdjusted >= 1) {
        buttonLeft->visible = true;
        buttonLefttext->text = "SLOWER";
    }
    if (p->speedAdjusted <= 1) {
        buttonRight->visible = true;
        buttonRighttext->text = "FASTER";
    }
}

void ControlPanel::showThreeSixtyPair() {
    button360Left->visible = true;
    button360Lefttext->text = "360 LEFT";
    button360Right->visible = true;
    button360Righttext->text = "360 RIGHT";
}

void ControlPanel::showTurnPair() {
    // These lie exactly where the speed pair lies but are buttons of their own, because their
    // clicks turn the aircraft instead of changing its speed.
    buttonDepartureLeft->visible = true;
    buttonDepartureLefttext->text = "LEFT";
    buttonDepartureRight->visible = true;
    buttonDepartureRighttext->text = "RIGHT";
}

void ControlPanel::showDownwindChoice() {
    // Button 3 carries whichever of the three the downwind state allows; in another state it is
    // left as it was.
    const DownwindState downwind = p->downwindState;
    if (downwind == DownwindState::canExtend)
        showWide(3, "EXTEND DOWNWIND LEG", InstructionKey::extendDownwindLeg);
    else if (downwind == DownwindState::canShorten)
        showWide(3, "SHORTEN DOWNWIND LEG", InstructionKey::shortenDownwindLeg);
    else if (downwind == DownwindState::canTurnBase)
        showWide(3, "TURN BASE LEG", InstructionKey::turnBaseLeg);
}

void ControlPanel::offerTaxi(Plan plan, const std::array<Plan, 3>& departures, const Names& labels,
                             const std::array<InstructionKey, 3>& keys) {
    // The three arrays run in parallel: the plan's place in `departures` picks the label and the
    // key. A plan that is not listed leaves the panel as it is.
    for (size_t i = 0; i < departures.size(); ++i) {
        if (plan == departures[i]) {
            setStatus("REQUESTING TAXI");
            showWide(1, labels[i], keys[i]);
            return;
        }
    }
}

// Offers the opposite of what the aircraft is doing: crossing while it holds, holding while it
// crosses. False means the phase is neither, and nothing was changed.
bool ControlPanel::crossingButtons(Phase phase, const std::string& runway) {
    if (phase == Phase::taxiAndHold) {
        setStatus("HOLDING SHORT OF RUNWAY " + runway);
        showWide(1, "CROSS RUNWAY " + runway, InstructionKey::crossRunway);
    } else if (phase == Phase::taxiOut) {
        setStatus("CROSSING RUNWAY " + runway);
        showWide(1, "HOLD SHORT RUNWAY " + runway, InstructionKey::holdShort);
    } else {
        return false;
    }
    return true;
}

// --- the rules every flow shares ---

void ControlPanel::setButtons() {
    // Decides by the panel's copies of plan and phase, in a fixed order: giving way, then the
    // plans that override the phase, then the flow's own rules, then the shared phases. The first
    // rule that fits ends the search, except giving way, which is added to the others.
    const Plan plan = flightPlan;
    const Phase phase = flightPhase;

    // Giving way: offered whatever else the state shows.
    if (p->stopForTraffic != -1) {
        showWide(3, "CONTINUE TAXIING", InstructionKey::continueTaxiing);
        if (phase == Phase::taxiInCrossed || phase == Phase::taxiAndHold ||
            phase == Phase::committedToLand)
            raiseButton3();
    }
    // The plan is asked before the phase, because during a 360 or a go-around the buttons of the
    // phase must not appear.
    if (plan == Plan::threeSixty) {
        setStatus("MAKING 360 DEGREE TURN", true);
        return;
    }
    if (plan == Plan::goAround) {
        setStatus("AIRCRAFT IS GOING AROUND", true);
        showTurnPair();
        return;
    }
    // The flow is asked before the shared rules, so a phase it handles does not reach them.
    if (flowPhaseButtons(plan, phase)) return;

    // Any other phase keeps the blank status line the build made.
    if (phase == Phase::loading)
        setStatus("LOADING PASSENGERS...", true);
    else if (phase == Phase::taxiInCrossed)
        setStatus("TAXIING TO GATE", true);
    else if (!arrivalButtons(plan, phase))
        departureButtons(phase);
}

// Returns false for a phase that is no approach, which lets setButtons go on to the departure
// rules.
bool ControlPanel::arrivalButtons(Plan plan, Phase phase) {
    if (phase == Phase::finalApproach) {
        // While the runway change is still under way the status says so, and a second change is
        // not offered.
        const bool normal = p->changingRunwayStatus == RunwayChangeStatus::normal;
        setStatus(normal ? landingText(plan) : "CHANGING RUNWAYS");
        showSpeedPair();
        showThreeSixtyPair();
        if (normal && p->hitTestCounter == 2 && plan != lightArrival())
            showWide(3, "CHANGE RUNWAYS", InstructionKey::changeRunways);
        // CHANGE RUNWAYS is kept from the light arrival and the downwind choice is given only to
        // it, so the two do not compete for button 3.
        if (shapesDownwind() && plan == lightArrival()) showDownwindChoice();
    } else if (phase == Phase::committedToLand) {
        // On the ground it is too late to go around or to change speed.
        if (p->altitude > 0) {
            setStatus(landingText(plan));
            showSpeedPair();
            showWide(2, "GO AROUND!", InstructionKey::goAround);
        } else {
            setStatus(landingText(plan), true);
        }
    } else {
        return false;
    }
    return true;
}

// Offers the instructions other than the one being followed: a departure lining up may be cleared
// or held, a cleared one may be lined up or held. cantHoldShort takes away only the hold. The same
// instruction can sit on a different button from phase to phase, so the stored key counts, not the
// button.
void ControlPanel::departureButtons(Phase phase) {
    if (phase == Phase::taxiing) {
        setStatus("TAXIING TO RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", InstructionKey::clearedForTakeoff);
        showWide(2, "LINE UP ON RUNWAY", InstructionKey::lineUp);
    } else if (phase == Phase::liningUp) {
        setStatus("WILL LINE UP ON RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", InstructionKey::clearedForTakeoff);
        if (!p->cantHoldShort) showWide(2, "HOLD SHORT OF RUNWAY", InstructionKey::holdShort);
    } else if (phase == Phase::clearedForTakeoff) {
        setStatus("TAKEOFF CLEARANCE GIVEN");
        showWide(2, "LINE UP ON RUNWAY", InstructionKey::lineUp);
        if (!p->cantHoldShort) showWide(1, "HOLD SHORT OF RUNWAY", InstructionKey::holdShort);
    } else if (phase == Phase::rolling) {
        setStatus("ON TAKEOFF ROLL", true);
        showWide(1, "ABORT TAKEOFF", InstructionKey::abortTakeOff);
    } else if (phase == Phase::departed) {
        setStatus("DEPARTING");
        showTurnPair();
    }
}

// --- the rules of the crossing-runway airport, east flow ---

std::string ControlPanel::landingText(Plan plan) const {
    // Only the three arrival plans have a text; another plan gets an empty status.
    if (plan == Plan::k06arrival) return "LANDING RUNWAY 06";
    if (plan == Plan::k12arrival) return "LANDING RUNWAY 12";
    if (plan == Plan::k36arrival) return "LANDING RUNWAY 36";
    return "";
}

bool ControlPanel::flowPhaseButtons(Plan plan, Phase phase) {
    if (phase == Phase::requestingTaxi) {
        // Departures planned for 06 or 36 have one choice. For the remaining plans the stand
        // decides: from apron2stand3 or apron2stand4 the button sends the aircraft to 06, from
        // apron2stand1 to 12.
        setStatus("REQUESTING TAXI");
        if (plan == Plan::k06departure)
            showWide(1, "TAXI TO RUNWAY 06", InstructionKey::commenceTaxi);
        else if (plan == Plan::k36departure)
            showWide(1, "TAXI TO RUNWAY 36", InstructionKey::commenceTaxi36);
        else if (p->parkingSpot == "apron2stand3" || p->parkingSpot == "apron2stand4")
            showWide(1, "TAXI TO RUNWAY 06", InstructionKey::commenceTaxi06);
        else
            showWide(1, "TAXI TO RUNWAY 12", InstructionKey::commenceTaxi12);
    } else if (phase == Phase::taxiAndHold) {
        // An arrival on 06 has runway 12 to cross, while one on 12 has to cross 06 only on its way
        // to apron 2. Other arrivals on 12 get the status alone, with nothing to click.
        if (plan == Plan::k06arrival) {
            setStatus("HOLDING SHORT OF 12");
            showWide(1, "CROSS RUNWAY 12", InstructionKey::crossRunway);
        } else if (plan == Plan::k12arrival && apron == 2) {
            setStatus("HOLDING SHORT OF 06");
            showWide(1, "CROSS RUNWAY 06", InstructionKey::crossRunway);
        } else if (plan == Plan::k12arrival) {
            setStatus("TAXIING TO GATE");
        } else {
            // The plans left over are treated as departures waiting at their runway. Line up is on
            // button 1 and takeoff on button 2 here, the reverse of the taxiing phase.
            setStatus("TAXIING TO RUNWAY");
            showWide(1, "LINE UP ON RUNWAY", InstructionKey::lineUp);
            showWide(2, "CLEARED FOR TAKEOFF", InstructionKey::clearedForTakeoff);
        }
    } else if (phase == Phase::taxiIn) {
        setStatus("TAXIING TO GATE", true);
        // The same two crossings as in taxiAndHold, offered here as a hold before the aircraft
        // gets there.
        if (plan == Plan::k06arrival)
            showWide(1, "HOLD SHORT RUNWAY 12", InstructionKey::holdShort);
        else if (plan == Plan::k12arrival && apron == 2)
            showWide(1, "HOLD SHORT RUNWAY 06", InstructionKey::holdShort);
    } else {
        return false;
    }
    return true;
}

std::vector<ControlPanel::Instruction> ControlPanel::withSharedKeys(std::vector<Instruction> own,
                                                                    Runway departure,
                                                                    bool downwind) {
    using K = InstructionKey;
    using R = Runway;
    // The shared rows go behind the flow's own, and the lookup takes the first match, so a flow
    // can replace a shared instruction by listing the key itself. A null voice means that the
    // pilot answers with the call sign alone.
    own.insert(own.end(),
               {
                   {K::lineUp, [](Aircraft& a) { a.lineUp(); }, "lineUp", departure},
                   {K::clearedForTakeoff, [](Aircraft& a) { a.takeoff(); }, "clearedForTakeoff",
                    departure},
                   {K::goAround, [](Aircraft& a) { a.makeGoAround(); }, "goingAround", R::None},
                   {K::continueTaxiing, [](Aircraft& a) { a.continueTaxiing(); }, nullptr, R::None},
                   {K::abortTakeOff, [](Aircraft& a) { a.abortTakeOff(); }, nullptr, R::None},
               });
    // The downwind rows are added only for a flow that asks for them; without a row, a key does
    // nothing when clicked.
    if (downwind) {
        own.insert(own.end(),
                   {
                       {K::extendDownwindLeg, [](Aircraft& a) { a.extendDownwindLeg(); },
                        "extendDownwind", R::None},
                       {K::shortenDownwindLeg, [](Aircraft& a) { a.shortenDownwindLeg(); },
                        "shortenDownwind", R::None},
                       {K::turnBaseLeg, [](Aircraft& a) { a.turnBaseLeg(); }, "turnBase", R::None},
                   });
    }
    return own;
}

const std::vector<ControlPanel::Instruction>& ControlPanel::instructions() const {
    using K = InstructionKey;
    using R = Runway;
    // Built at the first call and then shared. The lambdas capture nothing and receive the
    // aircraft as an argument, so the rows hold no tie to one panel.
    static const std::vector<Instruction> table = withSharedKeys(
        {
            {K::commenceTaxi, [](Aircraft& a) { a.commenceTaxi(std::nullopt); }, "commenceTaxi",
             R::PanelCopy},
            {K::commenceTaxi06, [](Aircraft& a) { a.commenceTaxi(6); }, "commenceTaxi",
             R::PanelCopy},
            {K::commenceTaxi12, [](Aircraft& a) { a.commenceTaxi(12); }, "commenceTaxi",
             R::PanelCopy},
            {K::commenceTaxi36, [](Aircraft& a) { a.commenceTaxi(36); }, "commenceTaxi",
             R::PanelCopy},
            {K::holdShort, [](Aircraft& a) { a.holdShort(); }, "holdShort", R::PanelCopy},
            {K::crossRunway, [](Aircraft& a) { a.crossRunway(); }, "crossRunway", R::PanelCopy},
        },
        R::PanelCopy, true);
    return table;
}

std::optional<std::string> ControlPanel::readBackRunway(Runway from) const {
    // PanelCopy is the runway given to the constructor, which later changes of the aircraft do not
    // touch; Aircraft is the runway it refers to now. nullopt leaves the runway out of the spoken
    // reply.
    switch (from) {
        case Runway::PanelCopy:
            return referenceToRunway;
        case Runway::Aircraft:
            return p ? std::optional<std::string>(p->referenceToRunway) : std::nullopt;
        case Runway::None:
            break;
    }
    return std::nullopt;
}

std::array<ControlPanel::RunwaySwap, 2> ControlPanel::runwaySwaps() const {
    // An arrival holds the other main runway as its reference from spawn on,
    // so the panel's copy names the runway it changes to.
    return {{{Plan::k06arrival, "12"}, {Plan::k12arrival, "06"}}};
}

// Carries out CHANGE RUNWAYS, which has no row in the table because it may turn into a go-around
// and has to update the aircraft's reference runway as well.
void ControlPanel::changeRunwaysKey() {
    // A panel built before the aircraft committed to land: too late to change.
    if (p->flightPhase == Phase::committedToLand) {
        p->makeGoAround();
        reply("goingAround", std::nullopt);
        return;
    }
    // Must come before the loop, which looks up the plan the aircraft has after the change. If a
    // 12 arrival now has the plan for 06, its reference becomes "12", while the panel's copy still
    // says "06".
    p->changeRunways();
    for (const RunwaySwap& swap : runwaySwaps()) {
        if (p->flightPlan == swap.plan) {
            p->referenceToRunway = swap.runway;
            break;
        }
    }
    reply("willLand", readBackRunway(changedRunwayReadBack()));
}

void ControlPanel::reply(const std::optional<std::string>& voiceKey,
                         const std::optional<std::string>& runway) {
    // Without a sound player the instruction is still carried out, only silently.
    if (sounds) sounds->pilotReply(ident, voiceKey, runway);
}

// --- clicks ---

void ControlPanel::button1Clicked() {
    setInstructionToButton(instruction1);
}

void ControlPanel::button2Clicked() {
    setInstructionToButton(instruction2);
}

void ControlPanel::button3Clicked() {
    setInstructionToButton(instruction3);
}

// The way of each wide button: find the row of the key, call the aircraft, speak the reply, close
// the panel. The key comes by value, so a rebuild during the call cannot change it.
void ControlPanel::setInstructionToButton(InstructionKey key) {
    if (closed()) return;
    if (key == InstructionKey::changeRunways) {
        changeRunwaysKey();
    } else {
        const auto& table = instructions();
        auto row = std::find_if(table.begin(), table.end(),
                                [&](const Instruction& i) { return key == i.key; });
        if (row != table.end()) {
            // The aircraft acts before the reply is put together, so a row that reads back the
            // aircraft's own runway gets the one valid after the instruction.
            row->call(*p);
            reply(row->voice ? std::optional<std::string>(row->voice) : std::nullopt,
                  readBackRunway(row->runway));
        }
    }
    // Also reached when the key has no row. If the instruction itself already closed the panel,
    // this call returns at once.
    buttonCloseClicked();
}

// The way of the six paired arrow buttons. Their meaning does not depend on the state, so each
// passes its command directly and needs no key or table row. None of these replies names a runway.
void ControlPanel::pairClicked(void (*call)(Aircraft&), const char* voice) {
    if (closed()) return;
    call(*p);
    reply(voice, std::nullopt);
    buttonCloseClicked();
}

void ControlPanel::buttonLeftClicked() {
    pairClicked([](Aircraft& a) { a.slowDown(); }, "reducingSpeed");
}

void ControlPanel::buttonRightClicked() {
    pairClicked([](Aircraft& a) { a.speedUp(); }, "increasingSpeed");
}

void ControlPanel::button360LeftClicked() {
    pairClicked([](Aircraft& a) { a.makeThreeSixty(TurnDirection::left); }, "threeSixtyLeft");
}

void ControlPanel::button360RightClicked() {
    pairClicked([](Aircraft& a) { a.makeThreeSixty(TurnDirection::right); }, "threeSixtyRight");
}

void ControlPanel::buttonDepartureLeftClicked() {
    pairClicked([](Aircraft& a) { a.turnOnDeparture(TurnDirection::left); }, "leftTurn");
}

void ControlPanel::buttonDepartureRightClicked() {
    pairClicked([](Aircraft& a) { a.turnOnDeparture(TurnDirection::right); }, "rightTurn");
}

ControlPanel* panelOf(const Aircraft* aircraft) {
    // Null for a missing aircraft, for one without a panel, and for a panel that is not a
    // ControlPanel, so callers have to test the result.
    return aircraft ? dynamic_cast<ControlPanel*>(aircraft->controlPanel()) : nullptr;
}
