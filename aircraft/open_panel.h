// The one control panel open on a shift, and the aircraft it belongs to.
// Opening a panel closes the one before; a closing panel lets go of it.
#pragma once

class Aircraft;
class FlightPanel;

class OpenPanel {
  public:
    bool isOpen() const { return panel_ != nullptr; }
    Aircraft* aircraft() const { return aircraft_; }
    FlightPanel* panel() const { return panel_; }

    // Makes `panel` of `aircraft` the open one; any other is closed first.
    void open(Aircraft* aircraft, FlightPanel* panel);
    // Closes the open panel, if any: it shrinks away and lets go of it.
    void close();
    // Called by a panel as it closes: forgets it if it is the open one.
    void release(const FlightPanel* panel);

  private:
    Aircraft* aircraft_ = nullptr;
    FlightPanel* panel_ = nullptr;
};
