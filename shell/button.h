// A clickable button: an art item face (frame 1 normal, frame 2 hovered) with
// a text label on top. Screens, the score board and overlays share it.
#pragma once

#include <functional>
#include <string>

#include "platform/display.h"

class Button : public plat::Sprite {
  public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 50;

    // The face is the art item `art`, stretched to width x height; the box
    // also takes clicks where the art is transparent.
    explicit Button(const std::string& label, double width = kWidth, double height = kHeight,
                    const std::string& art = "Button", double fontSize = 19);

    // What a click does; cleared to detach the button.
    std::function<void()> action;

    plat::ArtItem* face = nullptr;
    plat::TextField* label = nullptr;
    double width, height;

    // Space kept clear at each end of the label (rounded ends, icons).
    double labelPad;
    void setLabel(const std::string& text);
    // Shrinks the label's font until the text fits between the pads.
    void fitLabel();
    // Whether the mouse rests on this button (nothing above it in the way).
    bool hovered() const;

    void onAddedToStage() override;

  private:
    void updateHover();
    bool watching_ = false;
};
