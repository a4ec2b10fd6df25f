#include "app/cli/program.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/cli/game.h"
#include "app/settings.h"
#include "platform/core/escape_controls.h"
#include "platform/core/runtime.h"
#include "platform/headless/script.h"
#include "platform/http/http_client.h"
#include "platform/sound/sound.h"
#include "platform/render/png.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/url_open.h"
#include "platform/window/window_backend.h"

namespace app {

namespace {

int64_t parseInteger(const std::string& option, const std::string& text, int64_t min, int64_t max) {
    const std::string wanted =
        option + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used, 10);
    } catch (const std::out_of_range&) {
        throw std::invalid_argument(wanted + "; \"" + text + "\" is out of range");
    } catch (const std::invalid_argument&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw std::invalid_argument(wanted + ", not \"" + text + "\"");
    if (v < min || v > max) throw std::invalid_argument(wanted + "; \"" + text + "\" is out of range");
    return v;
}

// One line on standard error. Paths, option values and settings keys in it may hold anything: its
// control characters are escaped and a long line is cut.
void sayError(const std::string& message) { std::cerr << "tallimoo: " << platform::oneLine(message) << "\n"; }

// A file or folder named on the command line that cannot be read: one line, exit status 2,
// without the usage text.
struct FileError : std::runtime_error {
    FileError(const std::string& what, const std::string& path, const std::string& reason)
        : std::runtime_error("cannot read " + what + " " + path + ": " + reason) {}
};

// Far more than any script needs; what goes on past it (/dev/zero) is refused instead of filling
// memory. A settings file has a bound of its own.
constexpr size_t kMaxScriptBytes = 16u << 20;

// The whole file of at most `maxBytes` (a folder is an error, not an empty file), read no further
// than a buffer past that bound. A pipe is read too, so a script can come from another program.
std::string readNamedFile(const std::string& what, const std::string& path, size_t maxBytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw FileError(what, path, std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    // Room for a regular file at once: grown by doubling, a script of 16 MB would take 48.
    struct stat st{};
    if (::fstat(fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode))
        text.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes) + sizeof buffer);
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) {
        text.append(buffer, n);
        if (text.size() > maxBytes)
            throw FileError(what, path,
                            std::string(std::strerror(EFBIG)) + " (more than " + std::to_string(maxBytes) + " bytes)");
    }
    if (std::ferror(file.get())) throw FileError(what, path, std::strerror(errno));
    return text;
}

void checkFolder(const std::string& what, const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), &closedir);
    if (!folder) throw FileError(what, path, std::strerror(errno));
}

// The store's folder is a folder, or nothing yet: it is made when the store is first written.
void checkStoreFolder(const std::string& path) {
    struct stat st{};
    int error = ::stat(path.c_str(), &st) == 0 ? (S_ISDIR(st.st_mode) ? 0 : ENOTDIR) : errno;
    if (error != 0 && error != ENOENT)
        throw std::runtime_error("cannot use store folder " + path + ": " + std::strerror(error));
}

// Sounds play on the window's audio output, or silently on the virtual clock in headless mode.
// Without an audio output the window plays silently too, and says so once on stderr (also when
// the trace is off). Done before the game starts: the first music button starts the music as
// the start screen is built.
void installSound(bool headless, bool traceShown, const std::string& assetsDir) {
    auto& rt = platform::Runtime::current();
    std::shared_ptr<platform::AudioDevice> device;
    if (!headless) {
        std::string error;
        device = platform::openSdlAudio(&error);
        if (!device) {
            std::string line = "sound: no audio output (" + error + "); playing silently";
            rt.trace(line);
            if (!traceShown) sayError(line);
        }
    }
    if (!device) device = std::make_shared<platform::SilentAudioDevice>();
    auto& sound = platform::SoundService::current();
    sound.install(rt, device);
    sound.loadFolder(assetsDir + "/sounds");
}

}  // namespace

std::string usageText() {
    return "usage: tallimoo [options]\n"
           "  (no options)         play in a window\n"
           "  --headless           run without a window on a virtual clock\n"
           "  --script FILE        play a script (headless)\n"
           "  --frames N           run N frames (headless)\n"
           "  --seed N             seed of the random source\n"
           "  --screenshot FILE    write a PNG of the stage when the run ends (headless)\n"
           "  --assets DIR         artwork folder\n"
           "  --store-dir DIR      folder of the local store\n"
           "  --config FILE        JSON object of settings\n"
           "  --trace              write the debug trace to standard error\n"
           "  --help               this text\n";
}

ProgramOptions parseOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is a mistake too: a script that passes an unset variable must not fall
        // back to the player's own store or settings.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            if (args[i + 1].empty()) throw std::invalid_argument(a + " needs a value, not an empty one");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--trace") o.trace = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--script") o.script = value();
        else if (a == "--frames") o.frames = parseInteger(a, value(), 0, 100000000);
        else if (a == "--seed") {
            o.seed = static_cast<uint64_t>(parseInteger(a, value(), 0, INT64_MAX));
            o.seedGiven = true;
        } else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--assets") o.assetsDir = value();
        else if (a == "--store-dir") o.storeDir = value();
        else if (a == "--config") o.configFile = value();
        else throw std::invalid_argument("unknown option \"" + a + "\"");
    }
    if (!o.headless && (!o.script.empty() || o.frames || !o.screenshot.empty()))
        throw std::invalid_argument("--script, --frames and --screenshot need --headless");
    return o;
}

int runProgram(const std::vector<std::string>& args) {
    // A write beyond the file size limit (ulimit -f) is a failed write, reported where it
    // happens (the local store), not a signal that kills the game.
    std::signal(SIGXFSZ, SIG_IGN);
    ProgramOptions options;
    try {
        options = parseOptions(args);
    } catch (const std::invalid_argument& e) {
        sayError(e.what());
        std::cerr << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    // Every file named on the command line is read before anything starts.
    std::string scriptText;
    try {
        if (!options.configFile.empty()) {
            std::string text = readNamedFile("config", options.configFile, Settings::kMaxFileBytes);
            try {
                Settings::current() = Settings::fromJson(text);
            } catch (const std::invalid_argument& e) {
                throw std::runtime_error("config " + options.configFile + ": " + e.what());
            }
        }
        if (!options.script.empty()) scriptText = readNamedFile("script", options.script, kMaxScriptBytes);
        if (!options.assetsDir.empty()) checkFolder("assets", options.assetsDir);
        if (!options.storeDir.empty()) checkStoreFolder(options.storeDir);
    } catch (const std::runtime_error& e) {
        sayError(e.what());
        return 2;
    }

    auto& rt = platform::Runtime::current();
    std::shared_ptr<platform::VirtualClock> virtualClock;
    if (options.headless) {
        virtualClock = std::make_shared<platform::VirtualClock>();
        rt.setClock(virtualClock);
    } else {
        rt.setClock(std::make_shared<platform::SteadyClock>());
    }
    rt.seed(options.seedGiven ? options.seed : (options.headless ? 1 : static_cast<uint64_t>(time(nullptr))));
    rt.setTraceEcho(options.trace);

    // The window and the artwork before the sound: without a display, or with a folder that is
    // not artwork, the program stops with one clear message before the audio drivers are probed
    // (they print complaints of their own) and before any sound file is read.
    std::unique_ptr<platform::WindowBackend> window;
    if (!options.headless) {
        window = std::make_unique<platform::WindowBackend>(rt);
        std::string error;
        if (!window->open(&error)) {
            sayError(error);
            return 2;
        }
    }

    GameSetup setup;
    setup.assetsDir = options.assetsDir.empty() ? std::string(TALLIMOO_ASSETS_DIR) : options.assetsDir;
    setup.storeDir = options.storeDir;
    setup.headless = options.headless;
    std::string error;
    if (!loadGame(setup, error)) {
        sayError(error);
        return 2;
    }
    installSound(options.headless, options.trace, setup.assetsDir);
    if (!startLoadedGame(setup, error)) {
        sayError(error);
        return 2;
    }

    if (window) {
        platform::installDesktopUrlOpener(rt);
        int status = window->run();
        stopGame();
        platform::SoundService::current().install(rt, nullptr);  // closes the audio output
        return status;
    }

    platform::Renderer renderer;
    platform::headless::ScriptOptions scriptOptions;
    scriptOptions.runFrame = [&](int64_t nowMs) {
        // The virtual clock must not outrun the network: while a transfer runs, a frame waits
        // for its activity in real time, up to 50 ms, and no longer once it has run 5 s.
        if (auto http = platform::http::HttpClient::current()) http->waitForActivity(50, 5000);
        virtualClock->set(nowMs);
        rt.frame();
    };
    scriptOptions.screenshot = [&](const std::string& path, std::string& err) {
        return platform::writeStagePng(renderer, *rt.stage(), path, &err);
    };
    platform::headless::ScriptRunner runner(scriptOptions);
    int status = 0;
    if (options.frames) status = runner.runText("frames " + std::to_string(*options.frames), "--frames");
    if (status == 0 && !options.script.empty()) status = runner.runText(scriptText, options.script);
    if (!options.screenshot.empty()) {
        std::string err;
        if (!platform::writeStagePng(renderer, *rt.stage(), options.screenshot, &err)) {
            sayError(err);
            if (status == 0) status = 2;
        }
    }
    stopGame();
    return status;
}

}  // namespace app
