// Small controls drawn by code: a check box with a label and a horizontal
// slider with snapping.
#pragma once

#include <functional>
#include <string>

#include "display.h"

namespace plat {

class CheckBox : public Sprite {
  public:
    CheckBox(std::string label, bool selected, Color labelColor = {0xFFFFFF, 1}, double size = 16);
    bool selected() const { return selected_; }
    void setSelected(bool s);
    std::function<void()> onChange;  // after a click flips it

  private:
    void redraw();
    bool selected_;
    Shape* box_ = nullptr;
    TextField* label_ = nullptr;
    double size_;
};

class Slider : public Sprite {
  public:
    Slider(double minimum, double maximum, double value, double snap, double width);
    double value() const { return value_; }
    void setValue(double v);
    std::function<void()> onChange;  // while dragging and on release

  private:
    void redraw();
    void moveTo(double stageX);
    double min_, max_, value_, snap_, width_;
    Shape* track_ = nullptr;
    Shape* thumb_ = nullptr;
    bool dragging_ = false;
    int frameId_ = 0;
};

}  // namespace plat
