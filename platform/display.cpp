/*
 * Implements the display tree's geometry, ownership, hit tests and drawing, and the stage that
 * turns raw input into handler calls. Matrices run from local to stage coordinates, each parent's
 * multiplied on the left, and bounds, hits, dragging and drawing all rest on them. Mouse input
 * picks a target by walking the tree and then bubbles up its parents; keyboard input goes to the
 * focused field and then to the key listeners. Handlers may destroy items or listeners while they
 * run, so destroyed items go to the engine, emptied listeners are erased after the walk, and raw
 * pointers are checked against a set of live items.
 */
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "platform/internal.h"

namespace plat {

namespace {

// Items alive right now; lets an event path skip items freed during dispatch.
std::unordered_set<const DisplayObject*>& liveItems() {
    // Allocated and left in place, so an item destroyed during static destruction can still erase
    // itself from it.
    static auto* set = new std::unordered_set<const DisplayObject*>;
    return *set;
}

// The set is searched before the pointer is followed, since `o` may point to freed memory. An item
// marked destroyed but not yet freed also counts as dead.
bool alive(const DisplayObject* o) {
    return o && liveItems().count(o) && !o->destroyed();
}

}  // namespace

// ---------------------------------------------------------------- geometry

Rect Rect::united(const Rect& o) const {
    // An empty box adds nothing, not even its position, so a union can start from a default Rect
    // without being pulled towards (0, 0).
    if (empty()) return o;
    if (o.empty()) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The right operand acts first, so order matters: scale 2 times a move by 5 gives tx = 10, while
// the move times the scale gives tx = 5.
Matrix Matrix::operator*(const Matrix& r) const {
    Matrix m;
    m.a = a * r.a + c * r.b;
    m.b = b * r.a + d * r.b;
    m.c = a * r.c + c * r.d;
    m.d = b * r.c + d * r.d;
    m.tx = a * r.tx + c * r.ty + tx;
    m.ty = b * r.tx + d * r.ty + ty;
    return m;
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    // A flattened item (a scale of 0) has no inverse. The identity comes back instead, so callers
    // get their points unchanged rather than infinities.
    if (det == 0 || !std::isfinite(det)) return {};
    Matrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // Undoes the move after the linear part is inverted: for scale 2 and tx = 10, m.a is 0.5 and
    // m.tx is -5, so 10 maps back to 0.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

// All four corners are needed because a rotation can make any of them the extreme one: a 10 x 10
// square turned by 45 degrees gives a box about 14.1 wide.
Rect Matrix::mapRect(const Rect& r) const {
    Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                  apply({r.x + r.w, r.y + r.h})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- DisplayObject

DisplayObject::DisplayObject() {
    liveItems().insert(this);
}

DisplayObject::~DisplayObject() {
    destroyed_ = true;
    for (auto& t : timers_)
        t->stop();
    // Children lose their parent link before they are freed, so that none of their destructors can
    // reach this half-destroyed item through it.
    for (auto& c : children_)
        c->parent_ = nullptr;
    children_.clear();
    timers_.clear();
    liveItems().erase(this);
    Engine::get().objectDestroyed(this);
}

void DisplayObject::addChildImpl(std::unique_ptr<DisplayObject> child, int index) {
    if (!child) return;
    DisplayObject* raw = child.get();
    // Any index out of range means on top; addChild passes -1 for this.
    if (index < 0 || index > numChildren()) index = numChildren();
    children_.insert(children_.begin() + index, std::move(child));
    raw->parent_ = this;
    // Comes last, so that onAddedToStage already finds the item linked to its parent and in the
    // child list.
    if (onStage_) raw->setOnStage(true);
}

std::unique_ptr<DisplayObject> DisplayObject::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<DisplayObject> out = std::move(*it);
    children_.erase(it);
    // The link is cut before the stage flag changes, so onRemovedFromStage runs with parent()
    // already null.
    out->parent_ = nullptr;
    out->setOnStage(false);
    return out;
}

// The whole subtree is marked first, then detached, and its ownership passes to the engine, which
// keeps the memory valid for a handler still running. A second call does nothing. An item without
// a parent is only marked, as its owner still holds it.
void DisplayObject::destroy() {
    if (destroyed_) return;
    markDestroyed();
    if (parent_) Engine::get().deferDestroy(parent_->removeChild(this));
}

void DisplayObject::markDestroyed() {
    destroyed_ = true;
    for (auto& t : timers_)
        t->stop();
    Engine::get().objectDestroyed(this);
    for (auto& c : children_)
        c->markDestroyed();
}

void DisplayObject::setOnStage(bool on) {
    // Hooks run only on a real change, so repeating the same state is harmless.
    if (onStage_ == on) return;
    onStage_ = on;
    if (on)
        onAddedToStage();
    else
        onRemovedFromStage();
    // The hook may have changed the tree: walk a snapshot and re-check each child.
    std::vector<DisplayObject*> snapshot;
    for (auto& c : children_)
        snapshot.push_back(c.get());
    for (DisplayObject* c : snapshot) {
        // A hook may have moved this item on or off the stage again; that nested call has already
        // dealt with the children, so the outer walk ends.
        if (onStage_ != on) return;
        if (alive(c) && c->parent_ == this) c->setOnStage(on);
    }
}

int DisplayObject::childIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

bool DisplayObject::contains(const DisplayObject* item) const {
    for (const DisplayObject* p = item; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void DisplayObject::setChildIndex(DisplayObject* child, int index) {
    int from = childIndex(child);
    if (from < 0) return;
    // The index is the child's final place, counted after it is taken out: in [A, B, C], moving A
    // to 2 leaves [B, C] and then gives [B, C, A].
    index = std::clamp(index, 0, numChildren() - 1);
    auto keep = std::move(children_[from]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(keep));
}

Matrix DisplayObject::localMatrix() const {
    double rad = rotation * std::numbers::pi / 180.0;
    // Most items are not turned: cos(±0) is 1 and sin(±0) is ±0, exactly.
    double cs = 1, sn = rad;
    if (rad != 0) {
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Matrix m;
    // Scale acts first, then rotation, then the move. With rotation 90 and scaleX 2, the local
    // point (1, 0) lands at (0, 2) from the item's position, which is clockwise because y points
    // down.
    m.a = cs * scaleX;
    m.b = sn * scaleX;
    m.c = -sn * scaleY;
    m.d = cs * scaleY;
    m.tx = x;
    m.ty = y;
    return m;
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        m = p->localMatrix() * m;
    return m;
}

namespace {
// Only children are tested for visibility, not `o` itself, so a hidden item can still be measured.
void accumulateBounds(const DisplayObject* o, const Matrix& m, Rect& out) {
    Rect c = o->contentBounds();
    if (!c.empty()) out = out.united(m.mapRect(c));
    for (int i = 0; i < o->numChildren(); ++i) {
        const DisplayObject* ch = o->childAt(i);
        if (ch->visible) accumulateBounds(ch, m * ch->localMatrix(), out);
    }
}

// Whether any single item of the subtree has its own box over the stage point.
bool subtreeHit(const DisplayObject* o, const Matrix& m, double sx, double sy) {
    // Boxes are tested one by one, not as a union, so the gap between two separate children is no
    // hit.
    Rect c = o->contentBounds();
    if (!c.empty() && m.mapRect(c).contains(sx, sy)) return true;
    for (int i = 0; i < o->numChildren(); ++i) {
        const DisplayObject* ch = o->childAt(i);
        if (ch->visible && subtreeHit(ch, m * ch->localMatrix(), sx, sy)) return true;
    }
    return false;
}
}  // namespace

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    // Goes to stage coordinates and back down into `space`; with a null `space` the identity
    // leaves the result in stage coordinates.
    Matrix toSpace = space ? space->globalMatrix().inverted() : Matrix{};
    Rect r;
    accumulateBounds(this, toSpace * globalMatrix(), r);
    return r;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    // Tests the united box, so a point in a gap between children counts here, unlike in hitTarget.
    return getBounds(nullptr).contains(stageX, stageY);
}

bool DisplayObject::hitTestObject(const DisplayObject* other) const {
    return other && getBounds(nullptr).intersects(other->getBounds(nullptr));
}

DisplayObject* DisplayObject::hitTarget(double stageX, double stageY) {
    if (!visible) return nullptr;
    if (mouseChildren) {
        // Later children are drawn over earlier ones, so the search runs from the last to the
        // first and the topmost item wins.
        for (int i = numChildren() - 1; i >= 0; --i) {
            // A handler-free walk: children cannot change during it.
            if (DisplayObject* hit = children_[i]->hitTarget(stageX, stageY)) return hit;
        }
    }
    // Children that do not take the mouse themselves still count as this item's area.
    if (mouseEnabled && subtreeHit(this, globalMatrix(), stageX, stageY)) return this;
    return nullptr;
}

void DisplayObject::startDrag() {
    Stage& s = Stage::get();
    Point m = s.mouse();
    Point local = parent_ ? parent_->globalToLocal(m) : m;
    s.dragging_ = this;
    // The offset is kept in the parent's coordinates: an item at x = 100 grabbed at 130 stores
    // -30, and a mouse at 150 then puts it at 120.
    s.dragOffset_ = {x - local.x, y - local.y};
}

void DisplayObject::stopDrag() {
    Stage& s = Stage::get();
    if (s.dragging_ == this) s.dragging_ = nullptr;
}

Timer* DisplayObject::makeTimer(double delayMs, int repeatCount) {
    // Each timer has its own allocation, so the returned pointer survives growth of the list. It
    // ends with dropTimer or with the item.
    timers_.push_back(std::make_unique<Timer>(delayMs, repeatCount));
    return timers_.back().get();
}

void DisplayObject::dropTimer(Timer* t) {
    std::erase_if(timers_, [&](const auto& p) { return p.get() == t; });
}

int DisplayObject::onEnterFrame(std::function<void()> fn) {
    // A destroyed item gets no listener, since the clean-up that would end it has already run; 0
    // is returned instead of an id.
    if (destroyed_) return 0;
    int id = Engine::get().addFrameListener(std::move(fn), this);
    frameListenerIds_.push_back(id);
    return id;
}

void DisplayObject::removeEnterFrame(int id) {
    Engine::get().removeFrameListener(id);
    std::erase(frameListenerIds_, id);
}

void DisplayObject::drawSelf(Canvas&, const Matrix&, double) const {}

void DisplayObject::draw(Canvas& canvas, const Matrix& parentMatrix, double parentAlpha) const {
    if (!visible) return;
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25. At 0 the whole subtree is
    // skipped.
    double a = parentAlpha * alpha;
    if (a <= 0) return;
    Matrix m = parentMatrix * localMatrix();
    drawSelf(canvas, m, a);
    for (auto& c : children_)
        c->draw(canvas, m, a);
}

// ---------------------------------------------------------------- Shape

void Shape::clear() {
    cmds_.clear();
}

void Shape::fillRect(double x0, double y0, double w, double h, Color c, double radius) {
    Cmd cmd;
    cmd.kind = Cmd::FillRect;
    cmd.pts = {{x0, y0}};
    cmd.w = w;
    cmd.h = h;
    cmd.r = radius;
    cmd.color = c;
    cmds_.push_back(std::move(cmd));
}

void Shape::strokeRect(double x0, double y0, double w, double h, Color c, double width,
                       double radius) {
    Cmd cmd;
    cmd.kind = Cmd::StrokeRect;
    cmd.pts = {{x0, y0}};
    cmd.w = w;
    cmd.h = h;
    cmd.r = radius;
    cmd.width = width;
    cmd.color = c;
    cmds_.push_back(std::move(cmd));
}

void Shape::fillCircle(double cx, double cy, double r, Color c) {
    Cmd cmd;
    cmd.kind = Cmd::Circle;
    cmd.pts = {{cx, cy}};
    cmd.r = r;
    cmd.color = c;
    cmds_.push_back(std::move(cmd));
}

void Shape::fillPolygon(const std::vector<Point>& pts, Color c) {
    // Fewer than three points enclose no area, so nothing is recorded. This also ensures
    // contentBounds can read the first point.
    if (pts.size() < 3) return;
    Cmd cmd;
    cmd.kind = Cmd::Polygon;
    cmd.pts = pts;
    cmd.color = c;
    cmds_.push_back(std::move(cmd));
}

void Shape::line(Point a, Point b, Color c, double width) {
    Cmd cmd;
    cmd.kind = Cmd::Line;
    cmd.pts = {a, b};
    cmd.width = width;
    cmd.color = c;
    cmds_.push_back(std::move(cmd));
}

Rect Shape::contentBounds() const {
    Rect r;
    for (const Cmd& c : cmds_) {
        Rect b;
        switch (c.kind) {
            case Cmd::FillRect:
                b = {c.pts[0].x, c.pts[0].y, c.w, c.h};
                break;
            case Cmd::StrokeRect:
                // The stroke is centred on the edge, half outside: x = 10, w = 20 and width 4 give
                // a box from 8 that is 24 wide.
                b = {c.pts[0].x - c.width / 2, c.pts[0].y - c.width / 2, c.w + c.width,
                     c.h + c.width};
                break;
            case Cmd::Circle:
                b = {c.pts[0].x - c.r, c.pts[0].y - c.r, 2 * c.r, 2 * c.r};
                break;
            case Cmd::Polygon:
            case Cmd::Line: {
                double x0 = c.pts[0].x, x1 = x0, y0 = c.pts[0].y, y1 = y0;
                for (const Point& p : c.pts) {
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y);
                    y1 = std::max(y1, p.y);
                }
                // The padding also keeps a level or upright line from having an empty box: (0, 0)
                // to (10, 0) with width 2 gives {-1, -1, 12, 2}.
                double pad = c.kind == Cmd::Line ? c.width / 2 : 0;
                b = {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
                break;
            }
        }
        r = r.united(b);
    }
    return r;
}

void Shape::drawSelf(Canvas& canvas, const Matrix& m, double alpha) const {
    for (const Cmd& c : cmds_)
        canvas.drawShape(c, m, alpha);
}

// ---------------------------------------------------------------- Stage

namespace {
// Drops the last UTF-8 character of s.
void popUtf8(std::string& s) {
    while (!s.empty()) {
        unsigned char ch = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so removal goes on until its first byte
        // is gone: for C3 A9, A9 is dropped, then C3, and the loop stops.
        if ((ch & 0xC0) != 0x80) break;
    }
}

// Bytes of the valid UTF-8 character at s[i]; 0 when the bytes there are no
// character (a stray continuation byte, a cut-short or overlong form, a
// surrogate, or a code point past U+10FFFF).
std::size_t utf8CharAt(const std::string& s, std::size_t i) {
    auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed second byte
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would make a
        // surrogate.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps byte(i + 1) inside the string. `i` itself must
    // be below s.size().
    if (s.size() - i < n || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// Characters in s; a byte that is no character counts as one.
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    // Stepping by at least 1 keeps the loop moving past bytes for which utf8CharAt returns 0.
    for (std::size_t i = 0; i < s.size(); ++n)
        i += std::max<std::size_t>(utf8CharAt(s, i), 1);
    return n;
}
}  // namespace

Stage::Stage() {
    name = "stage";
    // The root has no parent to put it on stage, so it sets the flag itself; items added to it
    // then get their onAddedToStage call.
    onStage_ = true;
}

Stage& Stage::get() {
    // Never destroyed, like the engine: items may outlive main's statics.
    static Stage* stage = new Stage;
    return *stage;
}

void Stage::dispatch(DisplayObject* target, MouseHandler DisplayObject::*which, double x,
                     double y) {
    // The route is fixed before any handler runs, so re-parenting an item midway does not change
    // who hears the event.
    std::vector<DisplayObject*> path;
    for (DisplayObject* p = target; p; p = p->parent_)
        path.push_back(p);
    MouseEvent ev;
    ev.stageX = x;
    ev.stageY = y;
    ev.target = target;
    DispatchGuard guard;
    for (DisplayObject* p : path) {
        if (!alive(p)) continue;  // removed by an earlier handler: it hears no more
        if (!(p->*which)) continue;
        MouseHandler fn = p->*which;  // the handler may replace itself
        ev.currentTarget = p;
        fn(ev);
        if (ev.stopped) break;
    }
}

void Stage::mouseDown(double x, double y) {
    mouse_ = {x, y};
    buttonDown_ = true;
    DisplayObject* t = hitTarget(x, y);
    if (!t) t = this;
    pressed_ = t;
    // Focus moves before the handlers run, so they already see the new field. A press on anything
    // else leaves the focus where it was.
    if (auto* tf = dynamic_cast<TextField*>(t); tf && tf->input) focus_ = tf;
    dispatch(t, &DisplayObject::onMouseDown, x, y);
    // Runs once dispatch has returned and its guard is gone, so no handler of this event is still
    // using a destroyed item.
    Engine::get().collectGarbage();
}

void Stage::mouseUp(double x, double y) {
    // Moves a dragged item to the release point first, so the hit test below sees it where it was
    // dropped.
    mouseMove(x, y);
    buttonDown_ = false;
    dragging_ = nullptr;  // any release ends a drag
    DisplayObject* t = hitTarget(x, y);
    if (!t) t = this;
    DisplayObject* pressed = pressed_;
    // Cleared before dispatch so that handlers find no press pending; the local copy is only
    // compared, never followed.
    pressed_ = nullptr;
    dispatch(t, &DisplayObject::onMouseUp, x, y);
    // onMouseUp may have destroyed the target, hence the alive check before onClick.
    if (pressed == t && alive(t)) dispatch(t, &DisplayObject::onClick, x, y);
    Engine::get().collectGarbage();
}

void Stage::mouseMove(double x, double y) {
    mouse_ = {x, y};
    if (DisplayObject* d = dragging_) {
        // Converted on each move, so the item follows the mouse correctly even when its parent is
        // scaled, turned or itself moving.
        Point local = d->parent_ ? d->parent_->globalToLocal(mouse_) : mouse_;
        d->x = local.x + dragOffset_.x;
        d->y = local.y + dragOffset_.y;
    }
}

// Listeners added while the event runs wait for the next one; removed ones
// are dropped after it.
void Stage::notifyKeyListeners(const KeyEvent& ev) {
    {
        DispatchGuard guard;
        // The count is fixed and the list indexed, because a listener may add others and make the
        // vector reallocate.
        const std::size_t n = keyListeners_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!keyListeners_[i].fn) continue;
            // A copy keeps the function alive while it runs, even if it removes itself and empties
            // its entry.
            auto fn = keyListeners_[i].fn;
            fn(ev);
        }
    }
    std::erase_if(keyListeners_, [](const KeyListener& k) { return !k.fn; });
    Engine::get().collectGarbage();
}

// The focused field's text changed: run its change handler (a copy, since it
// may replace itself).
void Stage::focusChanged() {
    if (!focus_ || !focus_->onChange) return;
    auto fn = focus_->onChange;
    DispatchGuard guard;
    fn();
}

void Stage::keyDown(int keyCode) {
    // Backspace on an empty field changes nothing, so onChange stays silent; the key still reaches
    // the listeners below.
    if (focus_ && focus_->input && keyCode == 8 && !focus_->text.empty()) {
        popUtf8(focus_->text);
        focusChanged();
    }
    KeyEvent ev;
    ev.keyCode = keyCode;
    notifyKeyListeners(ev);
}

void Stage::textInput(const std::string& utf8) {
    if (focus_ && focus_->input && !utf8.empty()) {
        std::string add;
        std::size_t have = utf8Length(focus_->text);
        // Append whole, valid characters only, up to maxChars; bytes that
        // are no character are refused.
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t n = utf8CharAt(utf8, i);
            if (n == 0) {
                ++i;
                continue;
            }
            // Tested only for valid characters, so refused bytes use up no room. With maxChars 3
            // and "ab" in the field, typing "cd" adds "c" and drops the rest.
            if (focus_->maxChars > 0 && have >= static_cast<std::size_t>(focus_->maxChars)) break;
            add.append(utf8, i, n);
            ++have;
            i += n;
        }
        // onChange runs once for the whole input, however many characters were added, and not at
        // all when none was.
        if (!add.empty()) {
            focus_->text += add;
            focusChanged();
        }
    }
    KeyEvent ev;
    // Listeners get the text as it came in, including whatever the field refused.
    ev.text = utf8;
    notifyKeyListeners(ev);
}

int Stage::addKeyListener(std::function<void(const KeyEvent&)> fn, DisplayObject* owner) {
    // Ids count up from 1, so 0 can stand for no listener.
    int id = nextKeyId_++;
    keyListeners_.push_back({id, std::move(fn), owner});
    return id;
}

void Stage::removeKeyListener(int id) {
    // Emptied, not erased: the list may be being walked right now.
    for (auto& k : keyListeners_)
        if (k.id == id) k.fn = nullptr;
}

bool Stage::hoverButton() const {
    // The cast is needed because hitTarget is not const, as it returns a mutable item; the search
    // itself changes nothing.
    DisplayObject* t = const_cast<Stage*>(this)->hitTarget(mouse_.x, mouse_.y);
    // A button's children count as part of it, so any ancestor with buttonMode is enough.
    for (DisplayObject* p = t; p; p = p->parent_)
        if (p->buttonMode) return true;
    return false;
}

// Clears each raw pointer to the item before its memory goes. Its key listeners are emptied rather
// than erased, since one of them may be running.
void Stage::forget(DisplayObject* obj) {
    if (pressed_ == obj) pressed_ = nullptr;
    if (dragging_ == obj) dragging_ = nullptr;
    if (focus_ == obj) focus_ = nullptr;
    for (auto& k : keyListeners_)
        if (k.owner == obj) k.fn = nullptr;
}

// Also drops the stage's own mouse handlers, but leaves its children in place. The listener list
// is cleared outright, so call this outside any key listener.
void Stage::resetInput() {
    pressed_ = nullptr;
    dragging_ = nullptr;
    focus_ = nullptr;
    mouse_ = {};
    buttonDown_ = false;
    onClick = nullptr;
    onMouseDown = nullptr;
    onMouseUp = nullptr;
    keyListeners_.clear();
}

}  // namespace plat
