// The baseline of the start-up and memory benchmarks: a bare SDL2 program
// that opens the game's window, renderer and mixer, nothing else.
//
//   bare_window                 presents one frame, prints its wall-clock time
//   bare_window --hold SECONDS  keeps presenting empty frames that long
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    double holdSeconds = 0;
    if (argc > 2 && std::strcmp(argv[1], "--hold") == 0) holdSeconds = std::atof(argv[2]);

    // The same calls, flags and sizes as the game's start-up.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("NUVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1000, 725,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 1000, 725);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_ShowWindow(window);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512);

    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    frame();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("first-frame-us %lld\n", static_cast<long long>(us.count()));
    std::fflush(stdout);

    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(holdSeconds * 1000);
    while (SDL_GetTicks64() < end) {
        frame();
        SDL_Delay(16);
    }
    Mix_CloseAudio();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
