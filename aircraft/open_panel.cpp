#include "aircraft/open_panel.h"

#include "aircraft/flight_panel.h"

void OpenPanel::open(Aircraft* aircraft, FlightPanel* panel) {
    if (panel_ != panel) close();
    aircraft_ = aircraft;
    panel_ = panel;
}

void OpenPanel::close() {
    if (panel_) panel_->buttonCloseClicked();
    // A panel not yet on its aircraft cannot close itself.
    aircraft_ = nullptr;
    panel_ = nullptr;
}

void OpenPanel::release(const FlightPanel* panel) {
    if (panel != panel_) return;
    aircraft_ = nullptr;
    panel_ = nullptr;
}
