// What every menu and result screen shares: building itself once when it is
// first on the display, reaching Main, and leading on to the next screen.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"
#include "shell/button.h"

class Main;

class Screen : public plat::Sprite {
  public:
    void onAddedToStage() override;
    // True once the screen has asked for its successor; it is then removed.
    bool left() const { return left_; }

  protected:
    // Builds the drawing and wires the controls; runs once.
    virtual void build() = 0;
    // Detaches the screen's own controls beyond its buttons (boxes, slider).
    virtual void detachControls() {}

    Main* main() const;
    // Asks Main for the next screen, detaches every handler and removes this
    // screen (deferred when called from inside a handler).
    void leave(int code, int arg);

    // Drawing helpers: the full-window background art, a dark rounded panel,
    // a text field and a named button wired to `action`.
    plat::ArtItem* addBackground(const std::string& art);
    plat::Shape* addPanel(double x, double y, double w, double h, double alpha = 0.8);
    static void drawPanel(plat::Shape* panel, double x, double y, double w, double h,
                          double alpha = 0.8);
    plat::TextField* addText(const std::string& text, double x, double y, double w, double size,
                             plat::Color color = {0xFFFFFF, 1}, plat::Font font = plat::Font::Sans,
                             plat::Align align = plat::Align::Left);
    // Shrinks a one-line text's font until it fits its width.
    static void fitOneLine(plat::TextField* tf, double minSize = 12);
    Button* addButton(const std::string& itemName, const std::string& label, double x, double y,
                      std::function<void()> action, double w = Button::kWidth,
                      double h = Button::kHeight, const std::string& art = "Button");

  private:
    std::vector<Button*> buttons_;
    bool built_ = false;
    bool left_ = false;
};

// Colours shared by the screens.
namespace palette {
constexpr plat::Color kTitle{0xFFD27A, 1};
constexpr plat::Color kHeading{0x9FD3FF, 1};
constexpr plat::Color kText{0xE8EEF5, 1};
constexpr plat::Color kDim{0xA9B6C6, 1};
}  // namespace palette
