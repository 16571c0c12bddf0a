// A plain stand-in screen for a screen or shift that is not built yet: its
// name and one button that leads on through Main's screen switch.
#pragma once

#include <string>

#include "platform/display.h"

class Placeholder : public plat::Sprite {
  public:
    explicit Placeholder(std::string title, std::string buttonLabel = "MAIN MENU", int nextCode = 0,
                         int nextArg = 1);
    void onAddedToStage() override;

    // Leads on to the next screen and removes this one (the button's click).
    void leave();

    std::string title;
    plat::DisplayObject* button = nullptr;

  private:
    std::string buttonLabel_;
    int nextCode_;
    int nextArg_;
    bool built_ = false;
    bool left_ = false;
};
