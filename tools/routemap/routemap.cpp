// Replays every east-flow route on a quiet shift and draws what happened
// over the background: checkpoint windows and bearing lines of every route,
// the flown paths, the hold stops and the parked positions.
//
//   routemap [--frame N] [--out map.png] [--zoom zoom.png] [--paths ground.json]
//            [--bare 1] [--west 1] [--parallel 3|4] [--emr 1]
//
// --west 1 replays the west-flow routes over Level2_bg; --parallel 3 or 4
// the parallel-runway airport's east or west flow over Level3_bg / Level4_bg.
// --paths writes the ground paths for the background generator
// (tools/airport_art/crossing_bg.py).
// --frame picks the background frame (1 day, 3 snow, 4 night); the zoom
// picture shows the airport at twice the size.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "routes/checkpoints.h"
#include "shift/flows.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "tools/routemap/parallel_replay.h"
#include "tools/routemap/replay.h"

namespace {

// The argument loop in main sets these four switches before a replay starts, and later code only
// reads them. When several are given, main's selections test `parallel` first, then `west`, then
// `emr`. `bare` affects the drawing alone: the flights are still replayed and the pavement check
// still runs.
bool bare = false;  // background only
bool west = false;  // the west flow (Level2) instead of the east flow
int parallel = 0;   // 3 or 4: the parallel-runway airport (Level3, Level4)
bool emr = false;   // the four emergency flights of the emergency shift

struct Rgb {
    Uint8 r, g, b;
};

// Draws in field coordinates onto a surface it does not own; (ox, oy) is the field position of the
// top left pixel. The caller must keep the surface locked while drawing, and it must have 4 bytes
// per pixel because dot reads and writes whole Uint32 values.
class Picture {
  public:
    Picture(SDL_Surface* s, double scale, double ox, double oy)
        : s_(s), scale_(scale), ox_(ox), oy_(oy) {}

    // Points outside the surface are dropped, so callers need not clip. At scale 2 with origin
    // (400, 185), the field point (450, 200) lands on pixel (100, 30).
    void dot(double x, double y, Rgb c, double alpha = 1) {
        // Floor rather than a plain cast: a cast would turn -0.5 into 0 and paint points just
        // outside the picture onto its edge, while floor gives -1, which the test below rejects.
        const int px = static_cast<int>(std::floor((x - ox_) * scale_));
        const int py = static_cast<int>(std::floor((y - oy_) * scale_));
        if (px < 0 || py < 0 || px >= s_->w || py >= s_->h) return;
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s_->pixels) + py * s_->pitch);
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[px], s_->format, &r, &g, &b, &a);
        // The subtraction is done in int, so a darker target works: from 200 to 100 at alpha 0.5
        // gives 150. Alpha must stay within 0 to 1 for the result to fit a byte.
        auto mix = [alpha](Uint8 from, Uint8 to) {
            return static_cast<Uint8>(from + (to - from) * alpha);
        };
        row[px] = SDL_MapRGBA(s_->format, mix(r, c.r), mix(g, c.g), mix(b, c.b), 255);
    }
    void line(double x0, double y0, double x1, double y1, Rgb c, double alpha = 1,
              double dash = 0) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two samples per output pixel leave no gaps at either scale: a length of 10 at scale 2
        // takes 40 steps. The minimum of 1 keeps t defined for a line of zero length. With alpha
        // below 1, samples that share a pixel blend repeatedly, so the line comes out denser than
        // alpha alone suggests.
        const int n = std::max(1, static_cast<int>(len * scale_ * 2));
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            // The dash is measured in field units along the line: with dash 2, the stretch from 0
            // to 2 is drawn, 2 to 4 is skipped, and so on.
            if (dash > 0 && std::fmod(t * len, 2 * dash) > dash) continue;
            dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c, alpha);
        }
    }
    void box(double cx, double cy, double half, Rgb c, double alpha = 1) {
        line(cx - half, cy - half, cx + half, cy - half, c, alpha);
        line(cx + half, cy - half, cx + half, cy + half, c, alpha);
        line(cx + half, cy + half, cx - half, cy + half, c, alpha);
        line(cx - half, cy + half, cx - half, cy - half, c, alpha);
    }
    void disc(double cx, double cy, double r, Rgb c) {
        // Steps of half an output pixel fill the disc without holes; the radius is in field units,
        // so discs grow with the zoom.
        for (double y = -r; y <= r; y += 0.5 / scale_)
            for (double x = -r; x <= r; x += 0.5 / scale_)
                if (x * x + y * y <= r * r) dot(cx + x, cy + y, c);
    }

  private:
    SDL_Surface* s_;
    double scale_, ox_, oy_;
};

struct Drawn {
    replay::Track track;
    Rgb colour;
};

// Indexed by arrival code: code 1 takes the first colour, code 2 the second and the remaining
// replayed codes the third. The emergency replay has its own mapping.
const Rgb kArrivalColour[] = {{255, 235, 59}, {255, 152, 0}, {0, 229, 255}};
const Rgb kDepartureColour = {236, 64, 122};
const Rgb kDeparture36Colour = {41, 121, 255};

std::vector<Drawn> replayAll() {
    struct Case {
        int code, apron;
        const char* stand;
    };
    std::vector<Case> cases;
    // A stand of apron 3 is tried with code 6 only; a stand of another apron gets two separate
    // cases, one for code 1 and one for code 2.
    for (const StandSpec& s : crossingEastStands().stands) {
        if (s.apron == 3) {
            cases.push_back({6, 3, s.name});
        } else {
            cases.push_back({1, s.apron, s.name});
            cases.push_back({2, s.apron, s.name});
        }
    }
    std::vector<Drawn> out;
    for (const Case& c : cases) {
        // A new Field for each case resets and reseeds the engine, so a parked aircraft or a
        // booked stand from one case cannot influence the next. The aircraft pointer is used only
        // while this Field lives.
        replay::Field<> f;
        Drawn arr{{}, kArrivalColour[c.code == 1 ? 0 : c.code == 2 ? 1 : 2]};
        arr.track.name = std::to_string(c.code) + " " + c.stand;
        Aircraft* a = f.arrive(c.code, c.apron, c.stand, &arr.track);
        std::printf("arrival %-16s %s parked at (%.1f, %.1f) heading %.0f\n",
                    arr.track.name.c_str(), arr.track.done ? "ok " : "LOST", a->posX, a->posY,
                    a->heading);
        Drawn dep{{}, c.code == 6 ? kDeparture36Colour : kDepartureColour};
        // The departure is flown only if the arrival parked on the requested stand. Otherwise
        // `dep` keeps an empty path, which draws nothing, and both lines print LOST.
        const bool ok = arr.track.done && f.depart(a, &dep.track);
        dep.track.name = c.stand;
        std::printf("  departure from %-14s %s\n", dep.track.name.c_str(), ok ? "left" : "LOST");
        out.push_back(std::move(arr));
        out.push_back(std::move(dep));
    }
    return out;
}

// West flow: every arrival onto every stand of its runway's apron, each
// turned round and flown out; holds are cleared one frame after they stop.
bool flyWest(Aircraft* a, const std::function<bool()>& done, int limit, replay::Track* t) {
    // The phase decides the clearance here, where clearHold decides by whether the plan is an
    // arrival: a hold in taxiAndHold gets the crossing, and any other hold gets the take-off.
    return replay::Field<Level2>::flyClearing(a, done, limit, t, [](Aircraft* held) {
        if (held->flightPhase == Phase::taxiAndHold)
            held->crossRunway();
        else
            held->takeoff();
    });
}

std::vector<Drawn> replayWest() {
    std::vector<Drawn> out;
    for (const StandSpec& s : crossingWestStands().stands) {
        const std::string stand = s.name;
        // One arrival per stand, its code following from the apron: 1 for apron 1, 2 for apron 2
        // and 6 for the rest.
        const int code = s.apron == 1 ? 1 : s.apron == 2 ? 2 : 6;
        replay::Field<Level2> f;
        // The stands must be booked before the aircraft is spawned and flown, since the bookings
        // are what lead it to this stand. Unlike Field::arrive, this replay leaves the aircraft's
        // apron as spawn set it.
        replay::steerTo(f.shift->stands, stand);
        Drawn arr{{}, kArrivalColour[code == 1 ? 0 : code == 2 ? 1 : 2]};
        arr.track.name = std::to_string(code) + " " + stand;
        Aircraft* a = f.spawn(code);
        // Parking within the 8000 frames is not enough; the aircraft must also be on the stand it
        // was steered to.
        arr.track.done =
            flyWest(
                a, [a] { return replay::Field<Level2>::parked(a); }, 8000, &arr.track) &&
            a->parkingSpot == stand;
        std::printf("arrival %-16s %s parked at (%.1f, %.1f) heading %.0f\n",
                    arr.track.name.c_str(), arr.track.done ? "ok " : "LOST", a->posX, a->posY,
                    a->heading);
        Drawn dep{{}, code == 6 ? kDeparture36Colour : kDepartureColour};
        dep.track.name = stand;
        // The wait for the taxi request passes no track, so the frames spent standing at the stand
        // are not recorded.
        bool ok = arr.track.done &&
                  flyWest(
                      a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr);
        if (ok) {
            // The first two characters of the plan's name supply the number for the clearance: a
            // name starting with "06" gives 6. std::stoi throws when they hold no number, so a
            // plan that reaches this point needs a name that begins with digits.
            a->commenceTaxi(std::stoi(std::string(name(a->flightPlan)).substr(0, 2)));
            ok = flyWest(
                a, [a] { return !a->active; }, 4000, &dep.track);
        }
        std::printf("  departure from %-14s %s\n", dep.track.name.c_str(), ok ? "left" : "LOST");
        out.push_back(std::move(arr));
        out.push_back(std::move(dep));
    }
    return out;
}

// Every row of the routes of codes 1 to `lastCode` of a flow.
template <class Shift>
std::vector<route::Row> allRows(int lastCode) {
    std::vector<route::Row> rows;
    // One Field serves all codes, because each aircraft whose rows are taken is deleted before the
    // next one is spawned.
    replay::Field<Shift> f;
    for (int code = 1; code <= lastCode; ++code) {
        Aircraft* a = f.spawn(code);
        if (!a || !a->flight) continue;
        // The rows are copied by value before the aircraft is deleted, so the result outlives both
        // the aircraft and the Field.
        for (const route::Row& r : routeOf(*a)->rows())
            rows.push_back(r);
        a->deletePlane();
    }
    return rows;
}

std::vector<Drawn> replayParallelFlow() {
    std::vector<Drawn> out;
    // The template argument and the flag belong together: Level4 needs `west` true so that aprons
    // 1 and 2 are swapped against the stand flags, and Level3 needs it false.
    const auto tracks = parallel == 4 ? replay::replayParallel<Level4>(true)
                                      : replay::replayParallel<Level3>(false);
    for (const replay::ParallelTrack& t : tracks) {
        const Rgb colour = t.departure ? (t.code == 6 ? kDeparture36Colour : kDepartureColour)
                                       : kArrivalColour[t.code == 1   ? 0
                                                        : t.code == 2 ? 1
                                                                      : 2];
        out.push_back({t.track, colour});
    }
    return out;
}

// Later shapes cover earlier ones: checkpoints first, then each flight's path with its hold stops
// on top. Everything is passed in field coordinates, so the same call serves the full map and the
// zoom.
void draw(Picture& pic, const std::vector<route::Row>& rows, const std::vector<Drawn>& drawn) {
    for (const route::Row& r : rows) {
        const route::Test& t = r.test;
        if (t.kind == route::Test::Point) {
            pic.box(t.x, t.y, 15, {200, 230, 255}, 0.6);
            pic.disc(t.x, t.y, 1.2, {255, 255, 255});
        } else if (t.kind == route::Test::Bearing) {
            // The line the bearing test fires on: through the target along n.
            for (double n : {t.n, t.n2}) {
                // A bearing of 0 counts as not set, so a test with one bearing gets one line.
                if (n == 0) continue;
                const double rad = n * M_PI / 180;
                // Bearings run clockwise from up while y grows downwards, hence the minus sign: 90
                // gives (1, 0), to the right, and 180 gives (0, 1), down the picture.
                const double dx = std::sin(rad), dy = -std::cos(rad);
                pic.line(t.x - dx * 45, t.y - dy * 45, t.x + dx * 45, t.y + dy * 45,
                         {255, 255, 255}, 0.45, 2);
            }
            pic.disc(t.x, t.y, 1.2, {255, 255, 255});
        }
    }
    for (const Drawn& d : drawn) {
        const auto& p = d.track.path;
        // Starting at 1 pairs each point with the one before it, and an empty or one-point path
        // draws nothing.
        for (std::size_t i = 1; i < p.size(); ++i)
            pic.line(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, d.colour, 0.9);
        for (const plat::Point& h : d.track.holds)
            pic.disc(h.x, h.y, 2.5, {244, 67, 54});
    }
    // These stand positions fit only the crossing-east layout. The emergency replay passes this
    // test too and gets the same boxes.
    if (!west && !parallel)
        for (const StandSpec& s : crossingEastStands().stands)
            pic.box(s.x, s.y, 15, {255, 255, 255}, 0.8);
}

// Grass is green; pavement, markings and buildings are not.
bool grassAt(SDL_Surface* s, double x, double y) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    // A point outside the picture counts as not grass, so an aircraft that is off the map is not
    // reported.
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return false;
    Uint32 pixel = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * s->format->BytesPerPixel;
    // The pixel size depends on the surface's format, so only that many bytes are copied; reading
    // a whole Uint32 from a 3-byte pixel would take in its neighbour and could run past the
    // buffer.
    std::memcpy(&pixel, p, s->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
    // Green must beat both other channels by more than 12: (100, 113, 100) is grass, (100, 112,
    // 100) is not, and a grey with equal channels never is.
    return g > r + 12 && g > b + 12;
}

// Every frame on the ground must keep the aircraft's middle (a 7 px disc
// around its centre) on pavement.
void checkPavement(SDL_Surface* bg, const std::vector<Drawn>& drawn) {
    // Track positions are used directly as pixel positions, so `bg` must be the background at
    // scale 1 without the overlay. The result is only printed and does not affect the exit code.
    SDL_LockSurface(bg);
    int total = 0;
    for (const Drawn& d : drawn) {
        const auto& p = d.track.path;
        int off = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Field::record appends to path and altitude together, so one index serves both.
            // Exactly 0 means on the ground.
            if (d.track.altitude[i] != 0) continue;
            bool grass = false;
            // Nine samples, at -3.5, 0 and 3.5 on each axis; a single one on grass marks the
            // frame.
            for (double dy = -3.5; dy <= 3.5; dy += 3.5)
                for (double dx = -3.5; dx <= 3.5; dx += 3.5)
                    grass = grass || grassAt(bg, p[i].x + dx, p[i].y + dy);
            if (!grass) continue;
            // Each track prints its first three bad frames only, but the increment counts them
            // all.
            if (off++ < 3)
                std::printf("  off pavement: %s at (%.1f, %.1f)\n", d.track.name.c_str(), p[i].x,
                            p[i].y);
        }
        if (off > 0) std::printf("  %s: %d frames off pavement\n", d.track.name.c_str(), off);
        total += off;
    }
    std::printf("frames on the ground off pavement: %d\n", total);
    SDL_UnlockSurface(bg);
}

// Douglas-Peucker simplification of one run of points.
void simplify(const std::vector<plat::Point>& p, std::size_t a, std::size_t b, double tol,
              std::vector<plat::Point>& out) {
    // The point p[a] is never written: the caller puts the first point in `out`, and each finished
    // stretch adds only its end. That way the point where two halves meet appears once, and the
    // output stays in flight order.
    double worst = 0;
    std::size_t at = a;
    const double dx = p[b].x - p[a].x, dy = p[b].y - p[a].y;
    // The lower bound keeps the division below defined when both ends are the same point.
    const double len = std::max(1e-9, std::hypot(dx, dy));
    for (std::size_t i = a + 1; i < b; ++i) {
        // The cross product over the length is the distance from the line through the ends. From
        // (0, 0) to (10, 0), the point (5, 2) gives 20 / 10 = 2, which exceeds a tolerance of 0.6,
        // so the stretch is split there.
        const double d = std::abs((p[i].x - p[a].x) * dy - (p[i].y - p[a].y) * dx) / len;
        if (d > worst) worst = d, at = i;
    }
    // A split point lies strictly between a and b, so both halves are shorter and the recursion
    // ends.
    if (worst > tol) {
        simplify(p, a, at, tol, out);
        simplify(p, at, b, tol, out);
    } else {
        out.push_back(p[b]);
    }
}

// Writes the ground runs of every track, simplified, as JSON: the art draws
// its pavement along them.
void writeGroundPaths(const std::vector<Drawn>& drawn, const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "{\"paths\": [\n");
    // Spans all tracks, not just one: the comma is written before every run except the very first,
    // as JSON allows no trailing comma.
    bool firstRun = true;
    for (const Drawn& d : drawn) {
        const auto& p = d.track.path;
        std::size_t i = 0;
        while (i < p.size()) {
            // Skips the airborne frames; the next loop then finds the end of the ground run [i,
            // j). Altitudes 5, 0, 0, 0, 7 give i = 1 and j = 4, a run of three points.
            while (i < p.size() && d.track.altitude[i] != 0)
                ++i;
            std::size_t j = i;
            while (j < p.size() && d.track.altitude[j] == 0)
                ++j;
            // A run of one frame has no length to draw and is left out.
            if (j > i + 1) {
                std::vector<plat::Point> run(p.begin() + i, p.begin() + j);
                // Seeded with the first point because simplify does not write it.
                std::vector<plat::Point> out{run.front()};
                simplify(run, 0, run.size() - 1, 0.6, out);
                std::fprintf(f, "%s  [", firstRun ? "" : ",\n");
                firstRun = false;
                for (std::size_t k = 0; k < out.size(); ++k)
                    std::fprintf(f, "%s[%.1f, %.1f]", k ? ", " : "", out[k].x, out[k].y);
                std::fprintf(f, "]");
            }
            i = j;
        }
    }
    std::fprintf(f, "\n]}\n");
    std::fclose(f);
    std::printf("wrote %s\n", file.c_str());
}

bool render(const std::string& svg, int frameW, int frameH, double scale, double ox, double oy,
            int w, int h, const std::vector<route::Row>& rows, const std::vector<Drawn>& drawn,
            const std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return false;
    // The SVG is rasterised at the enlarged size instead of scaling up a finished bitmap, so the
    // zoom stays sharp. This call does not close the stream, so it is closed separately, before
    // the result is tested.
    SDL_Surface* full =
        IMG_LoadSizedSVG_RW(rw, static_cast<int>(frameW * scale), static_cast<int>(frameH * scale));
    SDL_RWclose(rw);
    if (!full) {
        std::fprintf(stderr, "routemap: %s: %s\n", svg.c_str(), IMG_GetError());
        return false;
    }
    // Only at scale 1 do field positions match pixels, and the check must see the background
    // before anything is drawn over it.
    if (scale == 1) checkPavement(full, drawn);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The origin is in field units, but w and h are output pixels: at scale 2 from (400, 185), the
    // source starts at (800, 370), and 1000 by 780 pixels show 500 by 390 of the field.
    SDL_Rect src{static_cast<int>(ox * scale), static_cast<int>(oy * scale), w, h};
    // The copy comes before the lock, because SDL surfaces must not be blitted while locked.
    SDL_BlitSurface(full, &src, pic, nullptr);
    SDL_FreeSurface(full);
    SDL_LockSurface(pic);
    Picture p(pic, scale, ox, oy);
    if (!bare) draw(p, rows, drawn);
    SDL_UnlockSurface(pic);
    const bool ok = IMG_SavePNG(pic, out.c_str()) == 0;
    SDL_FreeSurface(pic);
    if (ok) std::printf("wrote %s\n", out.c_str());
    return ok;
}

}  // namespace

namespace {

// Emergency shift: the engine fire to each apron, the wipeout into the south
// terminal, the student pilot and the medical flight to the west apron.
std::vector<Drawn> replayEmr() {
    struct Case {
        int code, apron;
        const char* stand;  // nullptr: flown until it leaves play
    };
    const Case cases[] = {
        {8, 1, "apron1stand1"}, {8, 2, "apron2stand1"},  {9, 1, nullptr},
        {10, 3, nullptr},       {11, 2, "apron2stand1"},
    };
    std::vector<Drawn> out;
    for (const Case& c : cases) {
        replay::Field<Level1_Emr> f;
        Drawn d{{}, kArrivalColour[c.code == 11 ? 1 : c.code == 10 ? 2 : 0]};
        d.track.name = "emergency " + std::to_string(c.code);
        Aircraft* a = nullptr;
        // With a stand, success means being parked on it; without one, it means leaving play
        // within 6000 frames, with holds cleared as usual.
        if (c.stand) {
            a = f.arrive(c.code, c.apron, c.stand, &d.track);
        } else {
            a = f.spawn(c.code);
            d.track.done = f.fly(
                a, [a] { return !a->active; }, 6000, &d.track);
        }
        // The end position comes from the track, which keeps the last position in play, because
        // some of these aircraft are no longer active by now.
        std::printf("%-14s %s ended at (%.1f, %.1f)\n", d.track.name.c_str(),
                    d.track.done ? "ok " : "LOST", d.track.end.x, d.track.end.y);
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "routemap.png", zoom = "routemap_zoom.png", paths;
    int frame = 1;
    // Arguments are read as pairs, so each switch needs a value, as in "--bare 1". An unknown key
    // is skipped with its value, and a last key without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--out") out = argv[i + 1];
        if (k == "--zoom") zoom = argv[i + 1];
        if (k == "--frame") frame = std::atoi(argv[i + 1]);
        if (k == "--paths") paths = argv[i + 1];
        if (k == "--bare") bare = std::string(argv[i + 1]) == "1";
        if (k == "--west") west = std::string(argv[i + 1]) == "1";
        if (k == "--parallel") parallel = std::atoi(argv[i + 1]);
        if (k == "--emr") emr = std::string(argv[i + 1]) == "1";
    }
    const std::vector<route::Row> rows = parallel == 3   ? replay::parallelRows<Level3>()
                                         : parallel == 4 ? replay::parallelRows<Level4>()
                                         : west          ? allRows<Level2>(6)
                                         : emr           ? std::vector<route::Row>{}
                                                         : allRows<Level1>(7);
    const std::vector<Drawn> drawn = parallel ? replayParallelFlow()
                                     : west   ? replayWest()
                                     : emr    ? replayEmr()
                                              : replayAll();
    if (!paths.empty()) writeGroundPaths(drawn, paths);

    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    // Tests the switches in the same order as the rows and flights above, so the background
    // matches the flow that was replayed.
    const char* flowName = parallel == 3   ? "parallel-east"
                           : parallel == 4 ? "parallel-west"
                           : west          ? "crossing-west"
                           : emr           ? "emergency"
                                           : "crossing-east";
    const std::string bgName = flowNamed(flowName)->table().background;
    const plat::ArtDef* bg = plat::findArt(bgName);
    // Frames are numbered from 1, hence the -1 below. Text that is not a number becomes 0 through
    // atoi and is rejected here.
    if (!bg || frame < 1 || frame > static_cast<int>(bg->frames.size())) {
        std::fprintf(stderr, "routemap: no frame %d of %s\n", frame, bgName.c_str());
        return 1;
    }
    const std::string svg = bg->dir + "/" + bg->frames[frame - 1].file;
    IMG_Init(IMG_INIT_PNG);
    bool ok = render(svg, 1000, 725, 1, 0, 0, 1000, 725, rows, drawn, out);
    // The zoom window: around the runways and aprons of the flow.
    const double zx = parallel == 3 ? 350 : parallel == 4 ? 98 : west ? 0 : 400;
    const double zy = parallel == 3 ? 50 : parallel == 4 ? 297 : 185;
    // render stands before `&& ok` so that the zoom picture is still made when the full map
    // failed, while either failure gives exit code 1.
    ok = render(svg, 1000, 725, 2, zx, zy, 1000, 780, rows, drawn, zoom) && ok;
    IMG_Quit();
    return ok ? 0 : 1;
}
