// The desktop app over SDL: window, renderer, audio and the main loop.
#include "platform/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/canvas_sdl.h"
#include "platform/sound.h"

namespace plat {

namespace {

// The game clock catches up at most this much after a stall, so a long pause
// (a dragged window, a breakpoint) does not replay seconds of play at once.
constexpr Ms kMaxCatchUpMs = 250;

void handleEvent(const SDL_Event& e, bool& quit) {
    Stage& stage = Stage::get();
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) fireActivate();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) fireDeactivate();
            break;
        // With a logical size set, SDL already maps mouse positions to stage units.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) stage.mouseDown(e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) stage.mouseUp(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            stage.mouseMove(e.motion.x, e.motion.y);
            break;
        case SDL_KEYDOWN:
            stage.keyDown(e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            stage.textInput(e.text.text);
            break;
        default:
            break;
    }
}

// Microseconds since the epoch, so a script can subtract its launch time.
void reportFirstFrame() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("first-frame-us %lld\n", static_cast<long long>(us.count()));
    std::fflush(stdout);
}

}  // namespace

int runApp(const AppOptions& opts, std::function<std::unique_ptr<DisplayObject>()> makeRoot) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "NUVO: no display available (%s)\n", SDL_GetError());
        return 1;
    }
    // SDL falls back to an invisible driver when there is no display; a game
    // nobody can see is no use, unless such a driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        std::fprintf(stderr, "NUVO: no display available (no X11 or Wayland display found)\n");
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, Stage::kWidth, Stage::kHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "NUVO: no display available (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "NUVO: cannot draw in the window (%s)\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    bool vsync =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_RenderSetLogicalSize(renderer, Stage::kWidth, Stage::kHeight);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    setAssetsDir(opts.assetsDir);
    loadArt(opts.assetsDir, opts.bakedArtDir);
    SoundSystem::init(opts.soundDir, true);
    seedRandom(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        SDL_GetPerformanceCounter());

    Stage& stage = Stage::get();
    stage.addChild(makeRoot());

    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    bool handShown = false;
    {
        SdlCanvas canvas(renderer);
        Uint64 last = SDL_GetTicks64();
        bool quit = false;
        while (!quit) {
            SDL_Event e;
            while (!quit && SDL_PollEvent(&e))
                handleEvent(e, quit);
            if (quit) break;

            Uint64 t = SDL_GetTicks64();
            Ms elapsed = std::min<Ms>(static_cast<Ms>(t - last), kMaxCatchUpMs);
            last = t;
            Engine::get().advance(elapsed);

            bool wantHand = stage.hoverButton();
            if (wantHand != handShown && hand && arrow) {
                SDL_SetCursor(wantHand ? hand : arrow);
                handShown = wantHand;
            }

            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            canvas.beginFrame();
            stage.draw(canvas, Matrix{}, 1);
            canvas.endFrame();
            SDL_RenderPresent(renderer);
            if (opts.exitAfterFirstFrame) {
                reportFirstFrame();
                break;
            }
            if (!vsync) {
                Uint64 spent = SDL_GetTicks64() - t;
                if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
            }
        }
    }
    stopAllSounds();
    SoundSystem::shutdown();
    if (hand) SDL_FreeCursor(hand);
    if (arrow) SDL_FreeCursor(arrow);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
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
