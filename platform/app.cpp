// The desktop app over SDL: window, renderer, audio and the main loop.
#include "platform/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/canvas_sdl.h"
#include "platform/offscreen.h"
#include "platform/redraw.h"
#include "platform/sdl_handles.h"
#include "platform/sound.h"

namespace plat {

namespace {

// The game clock catches up at most this much after a stall, so a long pause
// (a dragged window, a breakpoint) does not replay seconds of play at once.
constexpr Ms kMaxCatchUpMs = 250;

// The desktop's scale where the system does not scale windows itself: the
// screen's density as SDL sees it, else the scale the desktop hands its apps.
double desktopScale(int display, double systemScale) {
    if (systemScale >= 1.25) return 1;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi >= 120)
        return std::floor(ddpi / 96 * 4) / 4;  // in quarter steps
    for (const char* var : {"GDK_SCALE", "QT_SCALE_FACTOR"}) {
        const char* v = SDL_getenv(var);
        const double k = v ? SDL_atof(v) : 0;
        if (k >= 1 && k <= 8) return k;
    }
    return 1;
}

// Window size for the field on this display: at the desktop's scale, and
// fitted (keeping the aspect) inside the usable part of the screen.
void windowSize(int display, double systemScale, int& w, int& h) {
    double k = desktopScale(display, systemScale);
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Room for the title bar and borders a desktop adds.
        const double room = std::min((usable.w - 16) / static_cast<double>(Stage::kWidth),
                                     (usable.h - 48) / static_cast<double>(Stage::kHeight));
        k = std::min(k, std::max(room, 0.25));
    }
    w = static_cast<int>(std::lround(Stage::kWidth * k));
    h = static_cast<int>(std::lround(Stage::kHeight * k));
}

}  // namespace

struct AppWindow::Impl {
    // Destroyed in reverse: the canvas's textures before the renderer, the
    // renderer before its window.
    UniqueWindow window;
    UniqueRenderer renderer;
    UniqueCursor arrow;
    UniqueCursor hand;
    std::unique_ptr<SdlCanvas> canvas;
    bool handShown = false;
    bool quit = false;
    bool dirty = true;  // something the stage does not know of changed (size, exposure)
    // After a resize or exposure the window system may settle over a few
    // frames; frames are drawn until then.
    Uint64 settleUntil = 0;
    bool warmedUp = false;
    std::uint64_t lastSignature = 0;
    std::uint64_t drawn = 0;
    Uint64 last = 0;  // real time the clock was last moved on to
    // Full screen: asked of the desktop, or, with no window manager to ask,
    // the window covers the screen by itself.
    bool fullscreen = false;
    bool fullscreenByHand = false;
    SDL_Rect windowed{0, 0, Stage::kWidth, Stage::kHeight};

    void handle(const SDL_Event& e, AppWindow& self);
    void handleWindow(const SDL_WindowEvent& e);
    void keepOnScreen();
    void updateCursor();
    void advanceClock();
    void unsettled() {
        dirty = true;
        settleUntil = SDL_GetTicks64() + 500;
    }
};

AppWindow::AppWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AppWindow::~AppWindow() = default;

namespace {

// SDL falls back to an invisible driver when there is no display; a game
// nobody can see is no use, unless such a driver was asked for.
bool videoShown() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "NUVO: no display available (%s)\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        std::fprintf(stderr, "NUVO: no display available (no X11 or Wayland display found)\n");
        return false;
    }
    return true;
}

// On a high-density screen the system may already give the window more
// pixels than its size (drawable size vs window size); else the desktop's
// scale sizes the window.
void fitToDisplay(SDL_Window* win, SDL_Renderer* renderer) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    const double systemScale = ww > 0 ? static_cast<double>(pw) / ww : 1;
    const int display = std::max(SDL_GetWindowDisplayIndex(win), 0);
    int w = Stage::kWidth, h = Stage::kHeight;
    windowSize(display, systemScale, w, h);
    if (w != ww || h != wh) {
        SDL_SetWindowSize(win, w, h);
        SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

}  // namespace

std::unique_ptr<AppWindow> AppWindow::open(const std::string& title) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (!videoShown()) return nullptr;
    auto impl = std::make_unique<Impl>();
    // Hidden until sized, so it does not jump on the screen.
    impl->window.reset(SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Stage::kWidth,
        Stage::kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    if (!impl->window) {
        std::fprintf(stderr, "NUVO: no display available (%s)\n", SDL_GetError());
        return nullptr;
    }
    SDL_Window* const win = impl->window.get();
    impl->renderer.reset(
        SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!impl->renderer) impl->renderer.reset(SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE));
    if (!impl->renderer) {
        std::fprintf(stderr, "NUVO: cannot draw in the window (%s)\n", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* const renderer = impl->renderer.get();
    fitToDisplay(win, renderer);
    SDL_RenderSetLogicalSize(renderer, Stage::kWidth, Stage::kHeight);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_ShowWindow(win);
    impl->canvas = std::make_unique<SdlCanvas>(renderer);
    impl->arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    impl->hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    impl->last = SDL_GetTicks64();
    return std::unique_ptr<AppWindow>(new AppWindow(std::move(impl)));
}

void AppWindow::Impl::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            fireActivate();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            fireDeactivate();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keepOnScreen();
            unsettled();
            warmedUp = false;  // the art is made again at the new scale
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            unsettled();
            break;
        default:
            break;
    }
}

void AppWindow::Impl::handle(const SDL_Event& e, AppWindow& self) {
    Stage& stage = Stage::get();
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        // With a logical size set, SDL already maps mouse positions to field
        // pixels, past the letterbox bars and the desktop's scale.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) stage.mouseDown(e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) stage.mouseUp(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            stage.mouseMove(e.motion.x, e.motion.y);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
            if (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
                if (!e.key.repeat) self.toggleFullscreen();
                break;
            }
            stage.keyDown(key);
            break;
        }
        case SDL_TEXTINPUT:
            stage.textInput(e.text.text);
            break;
        default:
            break;
    }
}

// Without a window manager (or with one that lets it) a window grown from
// the middle of the screen runs off its edge, and the part beyond is never
// seen: move it back inside.
void AppWindow::Impl::keepOnScreen() {
    SDL_Window* const win = window.get();
    if (SDL_GetWindowFlags(win) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    const int display = SDL_GetWindowDisplayIndex(win);
    SDL_Rect b{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &b) != 0 || b.w <= 0) return;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(win, &x, &y);
    SDL_GetWindowSize(win, &w, &h);
    SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right);
    auto fit = [](int pos, int before, int size, int lo, int extent) {
        const int outer = pos - before;
        int moved = std::min(outer, lo + extent - size);
        moved = std::max(moved, lo);
        return moved + before;
    };
    const int nx = fit(x, left, w + left + right, b.x, b.w);
    const int ny = fit(y, top, h + top + bottom, b.y, b.h);
    if (nx != x || ny != y) SDL_SetWindowPosition(win, nx, ny);
}

void AppWindow::Impl::updateCursor() {
    const bool wantHand = Stage::get().hoverButton();
    if (wantHand != handShown && hand && arrow) {
        SDL_SetCursor(wantHand ? hand.get() : arrow.get());
        handShown = wantHand;
    }
}

void AppWindow::Impl::advanceClock() {
    const Uint64 t = SDL_GetTicks64();
    const Ms elapsed = std::min<Ms>(static_cast<Ms>(t - last), kMaxCatchUpMs);
    last = t;
    Engine::get().advance(elapsed);
}

bool AppWindow::handleEvents() {
    SDL_Event e;
    while (!impl_->quit && SDL_PollEvent(&e))
        impl_->handle(e, *this);
    return !impl_->quit;
}

bool AppWindow::present(bool force) {
    const std::uint64_t sig = stageSignature();
    if (!force && !impl_->dirty && sig == impl_->lastSignature &&
        SDL_GetTicks64() >= impl_->settleUntil)
        return false;
    renderStage(*impl_->canvas);
    impl_->lastSignature = sig;
    impl_->dirty = false;
    ++impl_->drawn;
    return true;
}

bool AppWindow::warmUp() {
    return impl_->canvas->warmUp();
}

void AppWindow::toggleFullscreen() {
    Impl& w = *impl_;
    SDL_Window* const win = w.window.get();
    w.unsettled();
    if (w.fullscreen) {
        w.fullscreen = false;
        if (w.fullscreenByHand) {
            w.fullscreenByHand = false;
            SDL_SetWindowBordered(win, SDL_TRUE);
            SDL_SetWindowSize(win, w.windowed.w, w.windowed.h);
            SDL_SetWindowPosition(win, w.windowed.x, w.windowed.y);
        } else {
            SDL_SetWindowFullscreen(win, 0);
        }
        return;
    }
    w.fullscreen = true;
    SDL_GetWindowPosition(win, &w.windowed.x, &w.windowed.y);
    SDL_GetWindowSize(win, &w.windowed.w, &w.windowed.h);
    // An X server with no window manager leaves a full-screen request
    // unanswered; a manager that frames the window tells its border sizes.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unmanaged =
        driver && SDL_strcmp(driver, "x11") == 0 && top + left + bottom + right == 0;
    SDL_Rect b{0, 0, 0, 0};
    if (unmanaged && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(win), 0), &b) == 0) {
        w.fullscreenByHand = true;
        SDL_SetWindowBordered(win, SDL_FALSE);
        SDL_SetWindowPosition(win, b.x, b.y);
        SDL_SetWindowSize(win, b.w, b.h);
        return;
    }
    SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::uint64_t AppWindow::framesDrawn() const {
    return impl_->drawn;
}

void AppWindow::recordNextFrame(const std::string& path) {
    impl_->canvas->recordNextFrame(path);
    impl_->dirty = true;
}

void AppWindow::run(double seconds) {
    Impl& w = *impl_;
    Engine& engine = Engine::get();
    const Uint64 start = SDL_GetTicks64();
    const Uint64 end = seconds > 0 ? start + static_cast<Uint64>(seconds * 1000) : 0;
    w.last = start;
    present(true);
    while (handleEvents()) {
        Uint64 t = SDL_GetTicks64();
        if (end && t >= end) break;
        // Nothing on the stage changes before the next tick or timer unless
        // input comes: sleep until then, rasterising art ahead while idle.
        Ms wait = engine.nextDue() - engine.clock() - static_cast<Ms>(t - w.last);
        if (end) wait = std::min<Ms>(wait, static_cast<Ms>(end - t));
        if (wait > 0 && !w.warmedUp) {
            w.warmedUp = !warmUp();
            continue;
        }
        SDL_Event e;
        if (wait > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(wait))) w.handle(e, *this);
        if (!handleEvents()) break;
        w.advanceClock();
        w.updateCursor();
        present();
    }
}

// Microseconds since the epoch, so a script can subtract its launch time.
static void reportFirstFrame() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("first-frame-us %lld\n", static_cast<long long>(us.count()));
    std::fflush(stdout);
}

int runApp(const AppOptions& opts, std::function<std::unique_ptr<DisplayObject>()> makeRoot) {
    std::unique_ptr<AppWindow> window;
    // However runApp is left: sounds stop, then the window goes, then SDL.
    struct Closing {
        std::unique_ptr<AppWindow>& window;
        ~Closing() {
            stopAllSounds();
            SoundSystem::shutdown();
            window.reset();
            SDL_Quit();
        }
    } closing{window};
    window = AppWindow::open(opts.title);
    if (!window) return 1;
    setAssetsDir(opts.assetsDir);
    loadArt(opts.assetsDir, opts.bakedArtDir);
    SoundSystem::init(opts.soundDir, true);
    seedRandom(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        SDL_GetPerformanceCounter());

    Stage::get().addChild(makeRoot());
    if (opts.exitAfterFirstFrame) {
        window->present(true);
        reportFirstFrame();
    } else {
        window->run();
    }
    return 0;
}

std::string platformName() {
    return SDL_GetPlatform();
}

void setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace plat
