// The stands of one airport flow: what each stand is (its name, apron and the
// spot where a parked aircraft stands), the order in which an arrival takes
// the stands of an apron, and, on the shift, which stands are booked, which
// pushback areas are busy, who waits in each apron's holding slot and who
// holds the runway-06 threshold lock.
#pragma once

#include <array>
#include <string_view>
#include <vector>

class Aircraft;

// One stand. Its name is the one the rules give it ("apron1stand1" to
// "apron3stand2"); the aircraft's parkingSpot holds it.
struct StandSpec {
    const char* name;
    int apron;   // 1 to 3: the group of stands an arrival chooses from
    int number;  // 1 to 4 on its apron
    // Where an aircraft parked by the routes stands (30 x 30 px body).
    double x, y, heading;
    // A departure backing out of it keeps the arrivals off it until its
    // pushback ends (the west apron of the crossing-runway airport's east flow).
    bool pushbackArea = false;
};

struct StandBoardSpec {
    static constexpr int kAprons = 3;
    // In the order of their names, apron1stand1 first.
    std::vector<StandSpec> stands;
    // Per apron (1 to 3), its stand numbers in the order an arrival takes them.
    std::array<std::vector<int>, kAprons> takeOrder;
};

// The board of each airport flow.
const StandBoardSpec& crossingEastStands();
const StandBoardSpec& crossingWestStands();
const StandBoardSpec& parallelEastStands();
const StandBoardSpec& parallelWestStands();

// The state of a flow's stands during a shift; all free and empty at first.
// Names that are no stand of the board read as free and change nothing.
class StandBoard {
  public:
    explicit StandBoard(const StandBoardSpec& spec);

    const StandBoardSpec& spec() const { return *spec_; }
    const std::vector<StandSpec>& all() const { return spec_->stands; }
    // The stand of that name; nullptr for any other name.
    const StandSpec* find(std::string_view name) const;

    // `stand` is one of this board's own (from all() or find()).
    bool booked(const StandSpec& stand) const { return booked_[indexOf(stand)]; }
    bool booked(std::string_view name) const;
    void setBooked(std::string_view name, bool booked);
    void book(std::string_view name) { setBooked(name, true); }
    void free(std::string_view name) { setBooked(name, false); }
    // Every stand of the apron is booked.
    bool apronFull(int apron) const;

    // The stand an arrival of `apron` takes now: the first free one in the
    // apron's take order, or nullptr when it must wait (none free, or the
    // pushback area of that first free stand is busy, even with later ones free).
    const StandSpec* nextFor(int apron) const;
    // The stand's place in its apron's take order, from 0; the routes lay
    // out their stand legs in that order.
    int takePosition(const StandSpec& stand) const;

    // West-apron pushback areas; stands without one read as idle.
    bool pushbackBusy(std::string_view name) const;
    // Sets the area of that stand; false (and nothing set) where it has none.
    bool setPushbackBusy(std::string_view name, bool busy);

    // The holding slot of an apron (nullptr for other numbers): the arrival
    // stopped at the apron's stand assignment point for want of a stand.
    Aircraft** holdingSlot(int apron);
    // Empties every slot that names `a`.
    void forgetHolding(const Aircraft* a);
    void clearHolding();

    // Frees every stand, pushback area and the threshold lock (the slots stay).
    void clear();

    // Threshold-area lock of runway 06: the arrayPos of the departure that
    // holds it, -1 when free.
    int thld06occupied = -1;

  private:
    std::size_t indexOf(const StandSpec& stand) const {
        return static_cast<std::size_t>(&stand - spec_->stands.data());
    }

    const StandBoardSpec* spec_;
    std::vector<char> booked_;
    std::vector<char> pushbackBusy_;
    std::array<Aircraft*, StandBoardSpec::kAprons> holding_{};
};
