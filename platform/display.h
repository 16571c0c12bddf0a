// A small retained display tree: items with a transform, children they own,
// bounding-box hit tests, mouse events that bubble to the parents, dragging,
// art items with numbered frames and labels, drawn shapes and text fields.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"

namespace plat {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;  // empty when w <= 0 or h <= 0
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(double px, double py) const {
        return !empty() && px >= x && px <= x + w && py >= y && py <= y + h;
    }
    bool intersects(const Rect& o) const {
        return !empty() && !o.empty() && x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h &&
               o.y <= y + h;
    }
    Rect united(const Rect& o) const;
};

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix operator*(const Matrix& r) const;  // this after r
    Matrix inverted() const;
    Rect mapRect(const Rect& r) const;  // axis-aligned box of the mapped corners
};

class DisplayObject;
class Canvas;

struct MouseEvent {
    double stageX = 0, stageY = 0;
    DisplayObject* target = nullptr;         // deepest item hit
    DisplayObject* currentTarget = nullptr;  // item whose handler runs now
    bool stopped = false;
    void stopPropagation() { stopped = true; }
};

using MouseHandler = std::function<void(MouseEvent&)>;

class DisplayObject {
  public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Transform and look. rotation in degrees, clockwise.
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
    bool visible = true;
    // Whether this item, and separately its children, take mouse input. An item
    // with mouseEnabled false lets clicks through to whatever lies behind it.
    bool mouseEnabled = true;
    bool mouseChildren = true;
    // Items with buttonMode show a hand cursor when hovered.
    bool buttonMode = false;
    std::string name;

    // Tree. The parent owns its children.
    DisplayObject* parent() const { return parent_; }
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        addChildImpl(std::move(child), -1);
        return raw;
    }
    template <class T>
    T* addChildAt(std::unique_ptr<T> child, int index) {
        T* raw = child.get();
        addChildImpl(std::move(child), index);
        return raw;
    }
    // Convenience: construct in place and add on top.
    template <class T, class... Args>
    T* make(Args&&... args) {
        return addChild(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Detaches a child and hands it back to the caller (to re-parent it).
    // Dropping the result frees it at once: inside handlers use destroy().
    std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
    // Detaches this item from its parent at once and destroys it at the next
    // safe point, so it may be called from inside the item's own handlers.
    // Its timers, tweens, frame listeners and handlers end with it.
    void destroy();
    bool destroyed() const { return destroyed_; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* childAt(int i) const { return children_.at(i).get(); }
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    bool contains(const DisplayObject* item) const;    // self or a descendant
    void setChildIndex(DisplayObject* child, int index);
    void bringToFront(DisplayObject* child) { setChildIndex(child, numChildren() - 1); }

    bool onStage() const { return onStage_; }
    // Runs each time the item becomes part of the stage (directly or with an
    // ancestor). Items finish their own set-up here.
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}

    // Geometry.
    Matrix localMatrix() const;
    Matrix globalMatrix() const;  // local -> stage
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
    // The item's own content box in its local coordinates (empty for containers).
    virtual Rect contentBounds() const { return {}; }
    // Box of the item and all its visible children, in `space`'s coordinates
    // (nullptr: the stage). Axis-aligned box of the transformed content.
    Rect getBounds(const DisplayObject* space) const;
    // Bounding-box tests, in stage coordinates.
    bool hitTestPoint(double stageX, double stageY) const;
    bool hitTestObject(const DisplayObject* other) const;

    // Mouse handlers; events bubble from the deepest item hit up to the stage.
    MouseHandler onClick, onMouseDown, onMouseUp;

    // Dragging: the item follows the mouse, keeping the offset it had when the
    // drag started. Any mouse release anywhere ends it (see Stage).
    void startDrag();
    void stopDrag();

    // Timers tied to this item: created and owned here, stopped when the item
    // is destroyed.
    Timer* makeTimer(double delayMs, int repeatCount);
    void dropTimer(Timer* t);
    // Frame listener tied to this item; ends when it is destroyed.
    int onEnterFrame(std::function<void()> fn);
    void removeEnterFrame(int id);

    // Drawing: subclasses draw their own content; children are drawn after.
    virtual void drawSelf(Canvas& canvas, const Matrix& m, double alpha) const;
    void draw(Canvas& canvas, const Matrix& parentMatrix, double parentAlpha) const;

    // Deepest item under a stage point that takes the mouse, or nullptr.
    DisplayObject* hitTarget(double stageX, double stageY);

  private:
    friend class Stage;
    void addChildImpl(std::unique_ptr<DisplayObject> child, int index);
    void setOnStage(bool on);
    void markDestroyed();

    DisplayObject* parent_ = nullptr;
    std::vector<std::unique_ptr<DisplayObject>> children_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<int> frameListenerIds_;
    bool onStage_ = false;
    bool destroyed_ = false;
};

// A container with nothing of its own to draw.
class Sprite : public DisplayObject {};

// A colour as 0xRRGGBB plus an alpha 0..1.
struct Color {
    std::uint32_t rgb = 0;
    double a = 1;
};

// Drawn by code: filled rectangles (optionally rounded), circles, polygons and
// lines, in order, in local coordinates.
class Shape : public DisplayObject {
  public:
    void clear();
    void fillRect(double x, double y, double w, double h, Color c, double radius = 0);
    void strokeRect(double x, double y, double w, double h, Color c, double width,
                    double radius = 0);
    void fillCircle(double cx, double cy, double r, Color c);
    void fillPolygon(const std::vector<Point>& pts, Color c);
    void line(Point a, Point b, Color c, double width);
    Rect contentBounds() const override;
    void drawSelf(Canvas& canvas, const Matrix& m, double alpha) const override;

    struct Cmd {
        enum Kind { FillRect, StrokeRect, Circle, Polygon, Line } kind;
        std::vector<Point> pts;
        double w = 0, h = 0, r = 0, width = 0;
        Color color;
    };
    const std::vector<Cmd>& commands() const { return cmds_; }

  private:
    std::vector<Cmd> cmds_;
};

// One art item of assets/art/<name>/item.json: numbered frames (from 1), frame
// labels, a box per frame around the item's origin. It can stand at a frame or
// play frame by frame on the frame tick (looping at the end), with callbacks
// that run whenever the playhead arrives at a given frame. A new item stands
// at frame 1 (not playing). A goto to the frame already shown runs no script.
// An unknown name gives a plain placeholder that shows the name.
class ArtItem : public DisplayObject {
  public:
    explicit ArtItem(std::string itemName);
    ~ArtItem() override;

    const std::string& itemName() const { return item_; }
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    std::string currentLabel() const;                  // last label at or before the current frame
    int frameOfLabel(const std::string& label) const;  // 0 when unknown
    bool isPlaying() const { return playing_; }

    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void play();
    void stop();
    // Runs fn each time the playhead arrives at `frame` (by playing or a goto).
    void addFrameScript(int frame, std::function<void()> fn);

    Rect contentBounds() const override;
    void drawSelf(Canvas& canvas, const Matrix& m, double alpha) const override;

  private:
    void setFrame(int f);
    void tick();
    std::string item_;
    int frame_ = 1;
    bool playing_ = false;
    int listener_ = 0;
    std::map<int, std::function<void()>> scripts_;
};

enum class Font { Sans, SansBold, Mono, MonoBold, Serif, SerifBold };
enum class Align { Left, Center, Right };

// Text drawn with the DejaVu fonts. The box is width x height at (0, 0) of the
// item; with autoSize the box is fitted to the text, around its centre when
// align is Center. Input fields take keyboard text while focused.
class TextField : public DisplayObject {
  public:
    TextField() = default;
    TextField(std::string text, double size, Color color, Font font = Font::Sans,
              Align align = Align::Left);

    std::string text;
    double size = 14;
    Color color{0x000000, 1};
    Font font = Font::Sans;
    Align align = Align::Left;
    double width = 100, height = 20;
    bool wordWrap = false;  // wrap at width; "\n" always breaks
    bool autoSize = false;
    double lineSpacing = 1.15;
    // Optional background and border, for input fields.
    bool background = false;
    Color backgroundColor{0xFFFFFF, 1};
    bool border = false;
    Color borderColor{0x000000, 1};

    // Keyboard input.
    bool input = false;
    int maxChars = 0;  // 0: no limit (characters, not bytes)
    std::function<void()> onChange;
    void focus();
    bool focused() const;
    // The caret shows after the text while focused, blinking on the game clock.
    bool caretShown() const { return input && focused() && (now() / 500) % 2 == 0; }

    // Size of the laid-out text (uses the real font metrics when available).
    Point textSize() const;
    std::vector<std::string> lines() const;  // after wrapping
    // Where each line goes, in local coordinates (2 px gutter inside the box).
    struct Line {
        std::string text;
        double x = 0, y = 0, w = 0;
    };
    struct Layout {
        Rect box;
        double lineHeight = 0;
        std::vector<Line> lines;
    };
    Layout layout() const;
    Rect contentBounds() const override;
    void drawSelf(Canvas& canvas, const Matrix& m, double alpha) const override;
};

// Backend drawing surface; implemented over SDL's renderer in the app and
// absent in headless tests.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual void drawArt(const std::string& item, int frame, const Matrix& m, double alpha) = 0;
    virtual void drawShape(const Shape::Cmd& cmd, const Matrix& m, double alpha) = 0;
    virtual void drawText(const TextField& tf, const Matrix& m, double alpha) = 0;
};

// Key press: SDL keycode values for special keys (8 backspace, 13 return,
// 27 escape), and the typed text separately: key listeners hear keyDown with
// its keyCode and empty text, and textInput with keyCode 0 and the text.
struct KeyEvent {
    int keyCode = 0;
    std::string text;
};

// The root of the tree: 1000 x 725. Input from the app (or from tests) comes
// in here and goes to the items. The target of a press is the deepest visible
// item under the point that takes the mouse (the stage when there is none);
// onMouseDown/onMouseUp bubble from it to the stage, and onClick follows a
// release over the same item that took the press. A press on an input
// TextField gives it the focus; a release anywhere ends a drag.
class Stage : public DisplayObject {
  public:
    static Stage& get();
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 725;

    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    void mouseMove(double x, double y);
    void click(double x, double y) {
        mouseDown(x, y);
        mouseUp(x, y);
    }
    void keyDown(int keyCode);
    void textInput(const std::string& utf8);
    Point mouse() const { return mouse_; }
    bool buttonDown() const { return buttonDown_; }  // between a mouseDown and its mouseUp

    // Key listeners tied to an owner item (ended with it).
    int addKeyListener(std::function<void(const KeyEvent&)> fn, DisplayObject* owner);
    void removeKeyListener(int id);

    TextField* focus() const { return focus_; }
    void setFocus(TextField* tf) { focus_ = tf; }
    // True when the item under the mouse wants a hand cursor.
    bool hoverButton() const;

    void forget(DisplayObject* obj);  // called when an item is destroyed
    void resetInput();                // for tests: no press, drag, focus or key listener

  private:
    Stage();
    void dispatch(DisplayObject* target, MouseHandler DisplayObject::*which, double x, double y);
    void notifyKeyListeners(const KeyEvent& ev);
    void focusChanged();
    Point mouse_;
    bool buttonDown_ = false;
    DisplayObject* pressed_ = nullptr;
    DisplayObject* dragging_ = nullptr;
    Point dragOffset_;
    TextField* focus_ = nullptr;
    struct KeyListener {
        int id;
        std::function<void(const KeyEvent&)> fn;
        DisplayObject* owner;
    };
    std::vector<KeyListener> keyListeners_;
    int nextKeyId_ = 1;
    friend class DisplayObject;
};

// Art library: the frame and label tables of assets/art, loaded once.
// Frames given as "" draw nothing and have an empty box (unless an object
// entry gives a size). An item with no table is a 30 x 30 placeholder centred
// on its origin. findArt loads the tables from assetsDir() on first use when
// loadArt was not called.
struct ArtFrame {
    std::string file;  // SVG or PNG, relative to the item's folder; "" draws nothing
    std::string path;  // the file's full path, found once for drawing
    bool svg = false;  // drawn by rasterising it at the size shown
    double w = 0, h = 0;
    double originX = 0, originY = 0;  // where the item's (0, 0) lies in the image
    std::string baked;                // the build's bitmap of the frame at 1:1, when there is one
};
struct ArtDef {
    std::string name;
    std::string dir;
    std::vector<ArtFrame> frames;
    std::map<std::string, int> labels;
};
// Loads every assets/art/*/item.json below `assetsDir`. Returns false (and
// traces why) when the folder is missing; items then draw as placeholders.
// Frames marked "baked" use the bitmap the build made of them in `bakedDir`
// (<Item>/<file>.bmp), when it is there, for drawing at 1:1.
bool loadArt(const std::string& assetsDir, const std::string& bakedDir = "");
const ArtDef* findArt(const std::string& name);
// Every loaded item, in name order.
std::vector<const ArtDef*> allArt();

}  // namespace plat
