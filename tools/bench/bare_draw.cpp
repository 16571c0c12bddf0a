// The baseline of the drawing benchmark: a plain SDL2 program that opens the
// game's window (same size, flags, renderer and logical size) and draws a
// draw list written by render_bench, the way a simple SDL2 loop would: every
// texture made from its surface as SDL makes it (blended), every call every
// frame, at the display's rate.
//
//   bare_draw FILE [--seconds S] [--frames N]
//
// Prints "key value" lines: bare_cpu_loop (CPU seconds per real second of
// the loop), bare_fps, bare_full_ms, bare_subset_ms and bare_clear_present_ms
// (one frame of the whole list, of the background, the aircraft and the
// texts alone, and of nothing but the clear and the present, drawn back to
// back without waiting).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One G line of the draw list. The value in tex indexes the texture table filled from the T lines;
// -1 leaves the geometry untextured. Each three entries of idx pick the corners of one triangle
// from v.
struct Call {
    bool subset = false;
    int tex = -1;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
};

// Adds user and system time over all threads of the process, so work in driver threads counts too.
// For example, 1.25 s user and 0.5 s system give 1.75.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Builds a texture from the tail of a T line, either "art W H PATH" or "text PX FONT STRING". An
// unknown kind or a failed load gives null, which draw() passes on as untextured geometry. The
// caller owns the result.
SDL_Texture* makeTexture(SDL_Renderer* r, const std::string& how) {
    std::istringstream in(how);
    std::string kind;
    in >> kind;
    SDL_Surface* s = nullptr;
    if (kind == "art") {
        int w = 0, h = 0;
        std::string path;
        in >> w >> h;
        // Taking the rest of the line lets the path contain spaces.
        std::getline(in >> std::ws, path);
        // Only an SVG is rasterised at w by h; other images load at their own size. The length
        // test keeps the substr start from wrapping on a short path.
        if (path.size() > 4 && path.substr(path.size() - 4) == ".svg") {
            if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
                s = IMG_LoadSizedSVG_RW(rw, w, h);
                // The sized SVG loader leaves the stream open, so it is closed here.
                SDL_RWclose(rw);
            }
        } else {
            s = IMG_Load(path.c_str());
        }
    } else if (kind == "text") {
        int px = 0;
        std::string font, text;
        in >> px >> font;
        std::getline(in, text);
        // Reading the font stops before the separating blank. Removing just that one character
        // keeps blanks that belong to the text: "  Hi" becomes " Hi".
        if (!text.empty()) text.erase(0, 1);
        if (TTF_Font* f = TTF_OpenFont(font.c_str(), px)) {
            // White glyphs take on the vertex colours, which multiply the texture when it is
            // drawn.
            s = TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
            TTF_CloseFont(f);
        }
    }
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

enum class Part { All, Subset, Nothing };

// Calls are drawn in list order, so later ones cover earlier ones. Part::Nothing skips every call
// but still clears and presents, which gives the fixed cost of a frame.
void draw(SDL_Renderer* r, const std::vector<Call>& calls, const std::vector<SDL_Texture*>& tex,
          Part part = Part::All) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Call& c : calls) {
        if (part == Part::Nothing || (part == Part::Subset && !c.subset)) continue;
        SDL_Texture* t = c.tex >= 0 && c.tex < static_cast<int>(tex.size()) ? tex[c.tex] : nullptr;
        SDL_RenderGeometry(r, t, c.v.data(), static_cast<int>(c.v.size()), c.idx.data(),
                           static_cast<int>(c.idx.size()));
    }
    SDL_RenderPresent(r);
}

// Drains the event queue once per frame and returns false as soon as a quit request turns up,
// which ends the calling loop.
bool pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_draw FILE [--seconds S] [--frames N]\n");
        return 2;
    }
    double seconds = 10;
    int frames = 600;
    for (int i = 2; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[++i]);
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[++i]);
    }
    // SDL reads this hint when a texture is created, so it must be set before the list is loaded.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_draw: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("NUVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1000,
                                       725, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!win || !r) {
        std::fprintf(stderr, "bare_draw: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    // Asks the renderer actually obtained, since the software fallback is created without
    // requesting vsync.
    const bool vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    SDL_RenderSetLogicalSize(r, 1000, 725);
    // Applies to untextured geometry; textured calls use the blend mode of their texture.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    std::ifstream in(argv[1]);
    std::vector<SDL_Texture*> tex;
    std::vector<Call> calls;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        char kind = 0;
        ls >> kind;
        if (kind == 'T') {
            int id = 0;
            ls >> id;
            std::string how;
            std::getline(ls >> std::ws, how);
            // Ids may come in any order: id 5 in a table of two grows it to six, with null in the
            // gaps. Since draw() looks textures up, a T line may also follow the G lines that use
            // it.
            if (id >= static_cast<int>(tex.size())) tex.resize(id + 1, nullptr);
            tex[id] = makeTexture(r, how);
        } else if (kind == 'G') {
            Call c;
            std::string tag;
            int nv = 0, ni = 0;
            ls >> tag >> c.tex >> nv;
            // The background, the aircraft (and their shadows) and the texts.
            c.subset = tag == "text" || tag == "Body" || tag == "Shadow" ||
                       (tag.size() > 3 && tag.substr(tag.size() - 3) == "_bg");
            c.v.resize(nv);
            for (SDL_Vertex& v : c.v) {
                // Read as int because >> into a Uint8 would take a single character instead of a
                // number.
                int cr = 0, cg = 0, cb = 0, ca = 0;
                ls >> v.position.x >> v.position.y >> cr >> cg >> cb >> ca >> v.tex_coord.x >>
                    v.tex_coord.y;
                v.color = {static_cast<Uint8>(cr), static_cast<Uint8>(cg), static_cast<Uint8>(cb),
                           static_cast<Uint8>(ca)};
            }
            ls >> ni;
            c.idx.resize(ni);
            for (int& i : c.idx)
                ls >> i;
            calls.push_back(std::move(c));
        }
    }
    // Also catches a file that could not be opened, as the read loop then ends at once.
    if (calls.empty()) {
        std::fprintf(stderr, "bare_draw: no draw calls in %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < 30; ++i)
        draw(r, calls, tex);  // the driver settles in

    // The loop at the display's rate (a 16 ms frame where there is no vsync).
    using Clock = std::chrono::steady_clock;
    // With --seconds 0 the paced loop is skipped and its two result lines are not printed.
    if (seconds > 0) {
        const double c0 = cpuSeconds();
        const Clock::time_point t0 = Clock::now();
        int n = 0;
        while (pump()) {
            const Uint64 start = SDL_GetTicks64();
            draw(r, calls, tex);
            ++n;
            if (!vsync) {
                // A frame that took 5 ms sleeps for 11 more. The comparison comes first because
                // the unsigned subtraction would wrap for a frame longer than 16 ms.
                const Uint64 spent = SDL_GetTicks64() - start;
                if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
            }
            if (std::chrono::duration<double>(Clock::now() - t0).count() >= seconds) break;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        // Time spent sleeping counts as wall time but not as CPU time: 0.5 CPU seconds over a 10
        // second loop print 0.0500.
        std::printf("bare_cpu_loop %.4f\n", (cpuSeconds() - c0) / wall);
        std::printf("bare_fps %.1f\n", n / wall);
    }

    const struct {
        Part part;
        const char* key;
    } timed[] = {{Part::All, "bare_full_ms"},
                 {Part::Subset, "bare_subset_ms"},
                 {Part::Nothing, "bare_clear_present_ms"}};
    for (const auto& t : timed) {
        // Also keeps the mean below from dividing by zero.
        if (frames <= 0) break;
        const Clock::time_point t0 = Clock::now();
        double worst = 0;
        for (int i = 0; i < frames && pump(); ++i) {
            // Started after pump(), so the worst frame covers drawing alone, while the mean
            // includes event handling.
            const Clock::time_point f0 = Clock::now();
            draw(r, calls, tex, t.part);
            worst = std::max(worst,
                             std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::printf("%s %.4f\n%s_worst %.3f\n", t.key, ms / frames, t.key, worst);
    }
    std::printf("bare_calls %zu\n", calls.size());
    // Textures go before the renderer they belong to, and the renderer before its window.
    for (SDL_Texture* t : tex)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
