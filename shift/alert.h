// The quit question over a shift: QUIT ends the shift, CANCEL closes it.
#pragma once

#include <string>

#include "platform/display.h"

class Level1;

class Alert : public plat::ArtItem {
  public:
    explicit Alert(std::string message);
    void onAddedToStage() override;

    Level1* p = nullptr;
    std::string message;
    plat::TextField* popupText = nullptr;
    plat::DisplayObject* quitButton = nullptr;
    plat::DisplayObject* cancelButton = nullptr;

    void quit();
    void closePopup();

  private:
    plat::Timer* removal_ = nullptr;
    bool setUpDone_ = false;
};
