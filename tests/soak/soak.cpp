// Plays many rounds headless with random pointer actions and checks that nothing leaks between
// rounds: display objects, listeners on the stage and the screens, enter-frame listeners, and
// (without the sanitizers) heap memory. Reproducible: the seed is printed and can be given back.
//
//   tallimoo_soak [--rounds N] [--seed S] [--assets DIR] [--verbose]
//
// Exit status 0 when every round ran and nothing grew, 1 when something leaked, 2 when the game
// could not start.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/cli/game.h"
#include "platform/core/runtime.h"
#include "platform/render/renderer.h"
#include "platform/sound/sound.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif

namespace {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::PointerEvent;
using platform::Runtime;

struct Options {
    int rounds = 200;
    uint64_t seed = 0;
    bool seedGiven = false;
    bool verbose = false;
    std::string assets = TALLIMOO_ASSETS_DIR;
};

// What must come back to the same value each time a round starts.
struct Census {
    int64_t displayObjects = 0;
    size_t listeners = 0;  // on every object of the display list, the stage included
    size_t enterFrame = 0;
    size_t heapBytes = 0;
    std::string describe() const {
        return std::to_string(displayObjects) + " display objects, " + std::to_string(listeners) + " listeners, " +
               std::to_string(enterFrame) + " enter-frame listeners, " + std::to_string(heapBytes / 1024) + " KiB heap";
    }
};

size_t listenersUnder(const DisplayObject& obj) {
    size_t n = obj.listenerCount();
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj))
        for (const auto& child : c->children()) n += listenersUnder(*child);
    return n;
}

bool visibleOnStage(const DisplayObject& obj) {
    for (const DisplayObject* o = &obj; o; o = o->parent())
        if (!o->visible()) return false;
    return obj.stage() != nullptr;
}

// Objects a player would aim at: visible, taking the pointer, listening for presses or clicks.
void collectTargets(const std::shared_ptr<DisplayObject>& obj, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (!obj->visible()) return;
    if (obj->hasEventListener("click") || obj->hasEventListener("mouseDown")) out.push_back(obj);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(obj)) {
        if (!c->mouseChildren()) return;
        for (const auto& child : c->children()) collectTargets(child, out);
    }
}

class Soak {
public:
    Soak(const Options& o) : options_(o), rng_(o.seed) {}

    int run() {
        auto& rt = Runtime::current();
        clock_ = std::make_shared<platform::VirtualClock>();
        rt.setClock(clock_);
        rt.seed(options_.seed);
        rt.setTraceEcho(false);
        // Sounds play silently on the virtual clock, as in headless runs.
        platform::SoundService::current().install(rt, std::make_shared<platform::SilentAudioDevice>());
        platform::SoundService::current().loadFolder(options_.assets + "/sounds");
        app::GameSetup setup;
        setup.assetsDir = options_.assets;
        setup.storeDir = scratchStore();
        std::string error;
        if (!app::startGame(setup, error)) {
            std::cerr << "soak: the game did not start: " << error << "\n";
            return 2;
        }
        frames(3);
        // The counts settle over the first rounds (caches, the first bounce); later rounds are
        // compared with the last warm-up round. A single round has nothing to compare.
        const int warmUp = std::max(1, std::min(5, options_.rounds / 2));
        Census baseline;
        std::vector<std::string> leaks;
        int won = 0, lost = 0, home = 0;
        for (int round = 1; round <= options_.rounds; ++round) {
            enterRound();
            settle();
            Census now = census();
            if (options_.verbose) std::cout << "round " << round << ": " << now.describe() << "\n";
            if (round == warmUp) baseline = now;
            if (round > warmUp) checkAgainst(baseline, now, round, leaks);
            const std::string end = playRound();
            won += end == "win";
            lost += end == "lost";
            home += end == "start";
        }
        std::cout << "soak: " << options_.rounds << " rounds (" << won << " won, " << lost << " lost, " << home
                  << " left), " << frame_ << " frames; at the start of a round: " << census().describe() << "\n";
        app::stopGame();
        for (const auto& l : leaks) std::cerr << "soak: " << l << "\n";
        return leaks.empty() ? 0 : 1;
    }

private:
    static std::string scratchStore() {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/tallimoo-soak-" + std::to_string(::getpid());
    }

    std::shared_ptr<MovieClip> main() const {
        const auto& stage = Runtime::current().stage();
        for (const auto& c : stage->children())
            if (auto clip = std::dynamic_pointer_cast<MovieClip>(c)) return clip;
        return nullptr;
    }
    std::string label() const {
        auto m = main();
        return m ? m->currentLabel() : "";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_->advance(1000 / Runtime::kFrameRate);
            Runtime::current().frame();
            ++frame_;
            if (frame_ % 15 == 0) renderer_.render(*Runtime::current().stage(), target_.get());  // exercise the caches too
        }
    }

    void pointer(PointerEvent::Kind kind, double x, double y) {
        Runtime::current().queuePointer({kind, x, y});
        frames(1);
    }
    void tap(double x, double y) {
        pointer(PointerEvent::Kind::Move, x, y);
        pointer(PointerEvent::Kind::Down, x, y);
        pointer(PointerEvent::Kind::Up, x, y);
    }
    bool tapNamed(const std::string& name) {
        std::vector<std::shared_ptr<DisplayObject>> targets;
        collectTargets(Runtime::current().stage(), targets);
        for (const auto& t : targets)
            if (t->name() == name && visibleOnStage(*t)) {
                tapObject(*t);
                return true;
            }
        return false;
    }
    void tapObject(const DisplayObject& obj) {
        auto b = obj.getBounds(Runtime::current().stage().get());
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }

    // Leaves the screen the game is on for the round screen.
    void enterRound() {
        for (int tries = 0; tries < 50 && label() != "game"; ++tries) {
            const std::string l = label();
            if (l == "start")
                tapNamed(uniform(0, 4) == 0 ? "help_mc" : "play_mc");
            else if (l == "help")
                tapNamed("start_mc") || (frames(30), true);
            else if (l == "win" || l == "lost")
                tapNamed("replay_mc") || (frames(30), true);
            else
                frames(10);
        }
        frames(2);
    }

    // Lets the screen come to rest (bounces and fades end) with the pointer off every button.
    void settle() {
        pointer(PointerEvent::Kind::Move, 400, 599);
        frames(45);
    }

    // Random actions until the round ends; returns the label it ended on. The home and pause
    // buttons are rarely pressed, so that rounds get to the tasks and the door.
    std::string playRound() {
        for (int action = 0; action < 600 && label() == "game"; ++action) {
            const int pick = uniform(0, 99);
            if (pick < 45) {
                std::vector<std::shared_ptr<DisplayObject>> targets;
                collectTargets(Runtime::current().stage(), targets);
                if (targets.empty()) continue;
                const auto& target = targets[static_cast<size_t>(uniform(0, static_cast<int>(targets.size()) - 1))];
                const bool rare = target->name() == "main_mc" || target->name() == "pause_mc";
                if (!rare || uniform(0, 30) == 0) tapObject(*target);
            } else if (pick < 65) {
                tap(uniform(0, 799), uniform(0, 599));
            } else if (pick < 85) {
                drag();
            } else {
                frames(uniform(3, 90));
            }
        }
        if (label() == "game") tapNamed("main_mc");  // a round that drags on is left
        if (label() == "game") tapNamed("resume_mc"), tapNamed("main_mc");
        return label();
    }

    void drag() {
        double x = uniform(0, 799), y = uniform(0, 599);
        pointer(PointerEvent::Kind::Move, x, y);
        pointer(PointerEvent::Kind::Down, x, y);
        const double tx = uniform(0, 799), ty = uniform(0, 599);
        const int steps = uniform(2, 12);
        for (int i = 1; i <= steps; ++i) pointer(PointerEvent::Kind::Move, x + (tx - x) * i / steps, y + (ty - y) * i / steps);
        pointer(PointerEvent::Kind::Up, tx, ty);
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    Census census() const {
        Census c;
        c.displayObjects = DisplayObject::liveCount();
        c.listeners = listenersUnder(*Runtime::current().stage());
        c.enterFrame = platform::enterFrameListenerCount();
        c.heapBytes = mallinfo2().uordblks;
        return c;
    }

    static void checkAgainst(const Census& base, const Census& now, int round, std::vector<std::string>& leaks) {
        auto report = [&](const std::string& what) {
            if (leaks.size() < 10) leaks.push_back("round " + std::to_string(round) + ": " + what + " (" + now.describe() + "; after the warm-up: " + base.describe() + ")");
        };
        if (now.displayObjects > base.displayObjects) report("display objects grew");
        if (now.listeners > base.listeners) report("listeners grew");
        if (now.enterFrame > base.enterFrame) report("enter-frame listeners grew");
#ifndef SOAK_SANITIZED
        constexpr size_t kHeapSlack = 8u << 20;  // trace buffer, allocator noise
        if (now.heapBytes > base.heapBytes + kHeapSlack) report("heap grew by more than 8 MiB");
#endif
    }

    Options options_;
    std::mt19937_64 rng_;
    std::shared_ptr<platform::VirtualClock> clock_;
    platform::Renderer renderer_;
    platform::SurfacePtr target_ = platform::makeImageSurface(800, 600);
    int64_t frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "soak: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--rounds")
                o.rounds = std::max(1, std::stoi(value()));
            else if (a == "--seed")
                o.seed = std::stoull(value()), o.seedGiven = true;
            else if (a == "--assets")
                o.assets = value();
            else if (a == "--verbose")
                o.verbose = true;
            else {
                std::cerr << "usage: tallimoo_soak [--rounds N] [--seed S] [--assets DIR] [--verbose]\n";
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "soak: bad value for " << a << "\n";
            return 2;
        }
    }
    if (!o.seedGiven) o.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::cout << "soak: seed " << o.seed << " (rerun with --seed " << o.seed << ")" << std::endl;
    return Soak(o).run();
}
