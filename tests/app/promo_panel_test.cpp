/*
 * Tests the promotion panel built by moregame against a loopback HttpServer, from the list request
 * through to the store links opened on a press. Each test sets app::Settings and the replies to
 * serve, then calls launch(). That call resets the runtime, writes or removes the store file,
 * reads it into gameconfig and installs an HttpClient. makePanel() then pumps frames until every
 * transfer has ended, and the test inspects the panel's children, the trace, the server's request
 * log and the store file. Settings::current(), the gameconfig globals and the Runtime are shared
 * state, so SetUp and TearDown reset them, and each launch() starts a fresh runtime for the next
 * case in a loop.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ImageLoader.h"
#include "app/gameconfig.h"
#include "app/moregame.h"
#include "app/settings.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"
#include "platform/services/local_store.h"
#include "tests/test_support/http_server.h"
#include "tests/test_support/png_maker.h"

namespace {

namespace fs = std::filesystem;
using platform::Runtime;
using platform::http::HttpClient;
using test_support::HttpServer;

// The request target a launch with the built-in settings sends; tests serve list replies on this
// path so that request finds them.
const std::string kIosList = "/gamead/adnew0113.asp?OsType=IOS&code=615274093";
// The store file written before a launch in the tests that check whether a reply changed the
// stored offset (25) and identifier.
const std::string kStoredBefore = R"({"Ad_y": 25, "Ad_ID": "ca-app-pub-1/11"})";

// A PNG of w x h pixels, as a server would send it.
std::string pngBytes(int w, int h) {
    // A whole surface in one colour; cairo_paint covers every pixel, so the PNG has exactly w x h
    // pixels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    // Cairo hands the encoded file over in chunks; the callback appends each to the string passed
    // as closure, and returning success lets the write go on to the end.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    // The surface is released only after the whole file has been written into out.
    cairo_surface_destroy(s);
    return out;
}

// One run of the game's promotion panel against a loopback server: a fresh runtime, the
// configuration and local store as a launch sets them up, and an HTTP client in the frame.
class PromoPanelTest : public ::testing::Test {
protected:
    // The directory is named by process id and test name and removed first, so a leftover from an
    // earlier run cannot supply a store file.
    void SetUp() override {
        // Per process: the same test may run at once from another build on this machine.
        dir = fs::temp_directory_path() / ("tallimoo_promo_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Settings go back to the built-ins before promoHost is pointed at the loopback server, so
        // every request of the test reaches that server.
        app::Settings::current() = app::Settings::builtIn();
        app::Settings::current().promoHost = server.host();
    }
    // Clears the gameconfig store pointer, restores and applies the built-in settings, then resets
    // the runtime, so no global carries into the next test.
    void TearDown() override {
        gameconfig::shareobjstatic = nullptr;
        app::Settings::current() = app::Settings::builtIn();
        gameconfig::applySettings();
        Runtime::reset();
        fs::remove_all(dir);
    }

    // A launch with the store file holding `storeText` (empty: no file).
    void launch(const std::string& storeText = "") {
        // The runtime is reset first so a second launch in one test starts fresh; applySettings
        // copies the settings into gameconfig before openStore reads the file, and an empty
        // storeText leaves no file at all.
        Runtime::reset();
        gameconfig::applySettings();
        fs::remove(dir / "Pemberlo.json");
        if (!storeText.empty()) std::ofstream(dir / "Pemberlo.json") << storeText;
        gameconfig::openStore(dir.string());
        gameconfig::ConfigUpdate();
        // The client is installed on the new runtime last, so http always refers to this launch's
        // client.
        http = HttpClient::install(Runtime::current());
    }
    // The next launch, with the store file as the last run left it.
    void nextLaunch() {
        // Unlike launch(), this keeps the runtime and the store file, so gameconfig::Ad_y and
        // Ad_ID are read back exactly as the previous run stored them.
        gameconfig::applySettings();
        gameconfig::openStore(dir.string());
        gameconfig::ConfigUpdate();
    }

    // Frames as the headless mode runs them, until every transfer has ended (or `frames` ran).
    void runFrames(int frames = 100000) {
        // The loop ends at whichever comes first: the frame count, no pending transfer, or 10 s of
        // wall time; e.g. runFrames(20) against a server that never answers returns after 20
        // frames with one transfer still pending.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; i < frames && http->pending() > 0 && std::chrono::steady_clock::now() < deadline; ++i) {
            http->waitForActivity(50, 5000);
            Runtime::current().frame();
        }
    }

    // An 800 x 600 panel; frames run until the list reply and every icon fetch have ended, so
    // callers see the finished strip.
    std::shared_ptr<moregame> makePanel() {
        auto panel = moregame::create(800, 600);
        runFrames();
        return panel;
    }

    // What the store file holds now, as the next launch reads it.
    platform::Value stored(const std::string& key) { return platform::LocalStore::open("Pemberlo", dir.string())->get(key); }

    // rfind with position 0 is a prefix test: only children named "gametxt…" count, not the
    // background or the tiles.
    int gameNames(const moregame& panel) {
        int n = 0;
        for (const auto& c : panel.children())
            if (c->name().rfind("gametxt", 0) == 0) ++n;
        return n;
    }

    // Whether the line was traced at or after line `from` of the trace.
    bool traced(const std::string& line, size_t from) {
        // from is clamped to the trace length, so a mark past the end searches nothing; a line
        // must match whole.
        const auto& lines = Runtime::current().traceLines();
        return std::find(lines.begin() + std::min(from, lines.size()), lines.end(), line) != lines.end();
    }
    // Keeps only lines with the 15-character "navigateToURL: " prefix, which substr(15) strips to
    // leave the address.
    std::vector<std::string> opened() {
        std::vector<std::string> urls;
        for (const auto& l : Runtime::current().traceLines())
            if (l.rfind("navigateToURL: ", 0) == 0) urls.push_back(l.substr(15));
        return urls;
    }

    // The pointer first moves to the point and is then pressed there.
    void press(double x, double y) {
        Runtime::current().dispatchPointer({platform::PointerEvent::Kind::Move, x, y});
        Runtime::current().dispatchPointer({platform::PointerEvent::Kind::Down, x, y});
    }

    // server lives for the whole test and keeps every request it saw across cases; http is
    // replaced on each launch().
    HttpServer server;
    std::shared_ptr<HttpClient> http;
    fs::path dir;
};

// Each case runs one launch; the expected targets show the code percent-encoded, so "&", "=" and
// "#" in it stay inside the code parameter, and non-iOS platforms send playCode.
TEST_F(PromoPanelTest, RequestPathAndQueryForEachPlatformWithValuesEncoded) {
    struct Case {
        const char* what;
        std::string osType, appCode, playCode;
        std::string target;
    } cases[] = {
        {"built-in iOS", "IOS", "615274093", "air.Pemberlo", kIosList},
        {"other platforms send the package", "Android", "615274093", "air.Pemberlo",
         "/gamead/adnew0113.asp?OsType=Android&code=air.Pemberlo"},
        {"a code cannot add keys or cut the query", "IOS", "1&OsType=X#y", "p",
         "/gamead/adnew0113.asp?OsType=IOS&code=1%26OsType%3DX%23y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::Settings::current().osType = c.osType;
        app::Settings::current().appCode = c.appCode;
        app::Settings::current().playCode = c.playCode;
        // The server's log spans all cases, so the count is taken before this case and must grow
        // by exactly one.
        size_t before = server.requests().size();
        launch();
        auto panel = makePanel();
        // AdUrl is the whole address, scheme and host included, not just the target the server
        // saw.
        EXPECT_EQ(panel->AdUrl, "http://" + server.host() + c.target);
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);  // one request per run
        EXPECT_EQ(requests.back(), c.target);
    }
}

// Each reply from a launch with stored offset 25 and identifier "ca-app-pub-1/11": what the store
// holds afterwards, what the run applies at once, and what the next launch uses. The reply's
// offset is always stored (0 for a missing, empty or non-numeric field) and its identifier too
// (no value when the field is missing, which the next launch takes as the built-in identifier);
// only a value that fails its check leaves the stored one.
TEST_F(PromoPanelTest, RepliesAndTheStoredValuesAfterEach) {
    using Mode = HttpServer::Reply::Mode;
    // 70,000 bytes ahead of a well-formed tail: the expected row stores and shows nothing, so a
    // body of this size is refused whole.
    const std::string hugeList = std::string(70000, 'x') + "|c|i#5#30#noad";
    // The identifier the next launch takes when the stored one has no value or is "noad", as the
    // expected rows show.
    const std::string builtIn = app::Settings::builtIn().adId;
    const std::string before = "ca-app-pub-1/11";
    // A null storedId in a row means the store holds the null value, not a string.
    const char* noValue = nullptr;
    struct Case {
        const char* what;
        HttpServer::Reply reply;
        int32_t storedY;        // in the store file afterwards
        const char* storedId;   // null: stored as no value
        int32_t adY;            // gameconfig::Ad_y afterwards
        std::string nextId;     // gameconfig::Ad_ID at the next launch
        int games;              // names in the strip
        bool offsetTraced;      // the "<Ad_y>====<Ad_ID>" line follows the reply
    } cases[] = {
        {"a whole reply", {200, "A|B|c1|c2|i1|i2#5#30#ca-app-pub-9/99"}, 30, "ca-app-pub-9/99", 30, "ca-app-pub-9/99", 2, true},
        {"noad and a negative offset", {200, "A|c|i#5#-20#noad"}, -20, "noad", -20, builtIn, 1, true},
        {"no #: nothing for the program", {200, "A|c|i"}, 25, before.c_str(), 25, before, 0, false},
        {"# alone: offset 0, no identifier", {200, "#"}, 0, noValue, 0, builtIn, 0, true},
        {"two fields: offset 0, no identifier", {200, "A|c|i#5"}, 0, noValue, 0, builtIn, 1, true},
        {"three fields: the offset, no identifier", {200, "A|B|C#1#30"}, 30, noValue, 30, builtIn, 1, true},
        {"an empty identifier is refused", {200, "A|c|i#5#30#"}, 30, before.c_str(), 30, before, 1, true},
        {"not whole triples: no strip", {200, "A|B|c1|c2|i1#5#30#noad"}, 30, "noad", 30, builtIn, 0, true},
        {"a trailing line break is not part of the identifier", {200, "A|c|i#5#30#ca-app-pub-9/99\n"}, 30, "ca-app-pub-9/99", 30, "ca-app-pub-9/99", 1, true},
        {"spaces and CR LF around the identifier", {200, "A|c|i#5#30# ca-app-pub-9/99 \r\n"}, 30, "ca-app-pub-9/99", 30, "ca-app-pub-9/99", 1, true},
        {"white space inside the identifier spoils it", {200, "A|c|i#5#30#ca-app pub\n"}, 30, before.c_str(), 30, before, 1, true},
        {"white space around the offset", {200, "A|c|i#5# 30\r\n#noad"}, 30, "noad", 30, builtIn, 1, true},
        {"an offset that is not a number is 0", {200, "A|c|i#5#abc#noad"}, 0, "noad", 0, builtIn, 1, true},
        {"an empty offset is 0", {200, "A|c|i#5##noad"}, 0, "noad", 0, builtIn, 1, true},
        {"an offset that pushes buttons off the stage is refused", {200, "A|c|i#5#500#noad"}, 25, "noad", 25, builtIn, 1, true},
        {"an endless offset is refused", {200, "A|c|i#5#-Infinity#ca-app-pub-9/99"}, 25, "ca-app-pub-9/99", 25, "ca-app-pub-9/99", 1, true},
        {"both refused: the store stays", {200, "A|c|i#5#500#ca app"}, 25, before.c_str(), 25, before, 1, true},
        {"a fractional offset is truncated toward zero", {200, "A|c|i#5#-12.9#noad"}, -12, "noad", -12, builtIn, 1, true},
        {"fields after the fourth are ignored", {200, "A|c|i#5#30#noad#x|y|z#w"}, 30, "noad", 30, builtIn, 1, true},
        {"a list without |: settings but no strip", {200, "Solo#5#30#noad"}, 30, "noad", 30, builtIn, 0, true},
        {"an error status", {500, "A|c|i#5#30#noad"}, 25, before.c_str(), 25, before, 0, false},
        {"not found", {404, "A|c|i#5#30#noad"}, 25, before.c_str(), 25, before, 0, false},
        {"a huge body", {200, hugeList}, 25, before.c_str(), 25, before, 0, false},
        {"closed in the middle of the reply", {200, "A|B|c1|c2|i1|i2#5#30#noad", Mode::CloseMidway}, 25, before.c_str(), 25, before, 0, false},
    };
    // Every case serves its reply and relaunches from kStoredBefore, so each starts at offset 25
    // and the same identifier; the ASSERT checks that the launch read them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.serve(kIosList, c.reply);
        launch(kStoredBefore);
        ASSERT_EQ(gameconfig::Ad_y, 25);
        // The mark keeps traced() from matching a line written by an earlier case.
        size_t traceMark = Runtime::current().traceLines().size();
        auto panel = makePanel();
        EXPECT_TRUE(stored("Ad_y").strictEquals(platform::Value(c.storedY)));
        // A null storedId is compared with Value(nullptr); strictEquals also tells a number from a
        // string.
        EXPECT_TRUE(stored("Ad_ID").strictEquals(c.storedId ? platform::Value(c.storedId) : platform::Value(nullptr)))
            << stored("Ad_ID").toString();
        EXPECT_EQ(gameconfig::Ad_y, c.adY);
        // In every row the identifier in use stays the launch's one, whatever the reply stored.
        EXPECT_EQ(gameconfig::Ad_ID, before);  // a new identifier waits for the next launch
        EXPECT_EQ(gameNames(*panel), c.games);
        // With no strip the panel has no children at all, not even its background.
        if (c.games == 0) {
            EXPECT_EQ(panel->numChildren(), 0);
        }
        // The line pairs the offset applied now with the launch's identifier; e.g.
        // "A|c|i#5#-20#noad" traces "-20====ca-app-pub-1/11".
        EXPECT_EQ(traced(std::to_string(c.adY) + "====" + before, traceMark), c.offsetTraced);

        // The next launch reads the store: Ad_y becomes the stored offset, and Ad_ID the stored
        // identifier, or the built-in one when it is null or "noad".
        nextLaunch();
        EXPECT_EQ(gameconfig::Ad_y, c.storedY);
        EXPECT_EQ(gameconfig::Ad_ID, c.nextId);
    }
}

TEST_F(PromoPanelTest, TheReplyIsTracedOnOneLineWithItsControlCharactersEscaped) {
    // The reply carries ESC, BEL and CR LF; the trace must show each as a backslash escape, so
    // "forged line" stays on the same trace line.
    server.serve(kIosList, "A|c|i#5#30#noad\x1b]0;owned\x07\r\nforged line");
    launch();
    size_t traceMark = Runtime::current().traceLines().size();
    makePanel();
    EXPECT_TRUE(traced("A|c|i#5#30#noad\\x1b]0;owned\\x07\\r\\nforged line", traceMark));
}

// With no answer, 20 frames still run and return while the request stays pending and the panel
// stays empty.
TEST_F(PromoPanelTest, AServerThatNeverAnswersOrIsDownChangesNothing) {
    server.serve(kIosList, {200, "A|c|i#5#30#noad", HttpServer::Reply::Mode::NeverAnswer});
    launch(kStoredBefore);
    auto silent = moregame::create(800, 600);
    runFrames(20);
    EXPECT_EQ(http->pending(), 1u);  // still waiting, while the frames went on
    EXPECT_EQ(silent->numChildren(), 0);

    // A launch against the refusing port must leave the panel empty and the applied and stored
    // offset and identifier as kStoredBefore set them.
    test_support::RefusingPort down;
    app::Settings::current().promoHost = down.host();
    launch(kStoredBefore);
    auto empty = makePanel();
    EXPECT_EQ(empty->numChildren(), 0);
    EXPECT_EQ(gameconfig::Ad_y, 25);
    EXPECT_EQ(stored("Ad_y").toNumber(), 25);
    EXPECT_EQ(stored("Ad_ID").toString(), "ca-app-pub-1/11");
}

// Each game takes an 80 px slot. On the 1136 x 640 phone the strip is unscaled: four games give
// width 320 and x (800 - 320) / 2 = 240. On the 768 x 1024 tablet it is 320 * 800 / 1024 = 250
// wide, 100 * 600 / 768 = 78.125 high, and at x 275.
TEST_F(PromoPanelTest, StripLayoutOnPhoneAndTabletScreens) {
    const std::string icon = pngBytes(144, 144);
    // 144 px icons, twice the tile size, so the bitmap checks below show the scaling to 72.
    for (int i = 0; i < 4; ++i) server.serve("/ico/i" + std::to_string(i) + ".png", {200, icon, HttpServer::Reply::Mode::Normal, "image/png"});
    struct Case {
        const char* what;
        int games, resX, resY;
        double width, height, x;
    } cases[] = {
        {"one game on a phone", 1, 1136, 640, 80, 100, 360},
        {"four games on a phone", 4, 1136, 640, 320, 100, 240},
        {"four games on a 768 x 1024 tablet", 4, 768, 1024, 250, 78.125, 275},
        {"four games on a 2048 x 1536 tablet", 4, 2048, 1536, 320 * 800.0 / 1536, 600.0 / 2048 * 100, (800 - 320 * 800.0 / 1536) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names, codes, icons;
        for (int i = 0; i < c.games; ++i) {
            names.push_back("Game " + std::to_string(i));
            codes.push_back(std::to_string(700 + i));
            icons.push_back("i" + std::to_string(i));
        }
        // The list holds all names, then all codes, then all icon names, joined by "|"; e.g. two
        // games give "Game 0|Game 1|700|701|i0|i1".
        std::string list;
        for (const auto* run : {&names, &codes, &icons})
            for (const auto& e : *run) list += (list.empty() ? "" : "|") + e;
        // The settings fields give offset 0 and "noad".
        server.serve(kIosList, list + "#5#0#noad");
        app::Settings::current().screenResolutionX = c.resX;
        app::Settings::current().screenResolutionY = c.resY;
        launch();
        auto panel = makePanel();
        EXPECT_DOUBLE_EQ(panel->width(), c.width);
        EXPECT_DOUBLE_EQ(panel->height(), c.height);
        EXPECT_DOUBLE_EQ(panel->x(), c.x);
        EXPECT_EQ(panel->y(), 0);
        // Background, then a name and a tile per game.
        ASSERT_EQ(panel->numChildren(), 1 + 2 * c.games);
        auto background = std::dynamic_pointer_cast<platform::Sprite>(panel->getChildAt(0));
        ASSERT_TRUE(background);
        EXPECT_NEAR(background->alpha(), 0.3, 0.004);
        // Bounds are taken in the background's own space, so they stay 80 per game even when the
        // panel is scaled.
        EXPECT_EQ(background->getBounds(background.get()).width, 80.0 * c.games);
        for (int i = 0; i < c.games; ++i) {
            auto name = std::dynamic_pointer_cast<platform::TextField>(panel->getChildAt(1 + 2 * i));
            auto tile = std::dynamic_pointer_cast<ImageLoader>(panel->getChildAt(2 + 2 * i));
            ASSERT_TRUE(name && tile);
            EXPECT_EQ(name->name(), "gametxt" + std::to_string(i));
            EXPECT_EQ(name->text(), "Game " + std::to_string(i));
            // The name box sits 2 px into the 80 px slot and is 76 wide, leaving 2 px on each
            // side.
            EXPECT_EQ(name->x(), 80.0 * i + 2);
            EXPECT_EQ(name->y(), 80);
            EXPECT_EQ(name->boxWidth(), 76);
            EXPECT_EQ(name->boxHeight(), 16);
            EXPECT_EQ(name->format().color, 0xFFFFFFu);
            // The tile stays at the origin; the bitmap inside it carries the slot offset (80i + 4)
            // and a 4 px margin.
            EXPECT_EQ(tile->x(), 0);
            EXPECT_EQ(tile->y(), 0);
            ASSERT_EQ(tile->numChildren(), 1);
            auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(tile->getChildAt(0));
            ASSERT_TRUE(bitmap);
            EXPECT_TRUE(bitmap->smoothing());
            EXPECT_EQ(bitmap->x(), 80.0 * i + 4);
            EXPECT_EQ(bitmap->y(), 4);
            EXPECT_DOUBLE_EQ(bitmap->width(), 72);
            EXPECT_DOUBLE_EQ(bitmap->height(), 72);
        }
    }
}

// Replies a hostile server can send: many games, icons that decode to huge images, names of one
// endless word. The strip keeps to the tiles that fit across the stage and fetches only their
// icons; every icon it keeps is small and all of them together stay within the budget; every
// name is short before it is laid out. (Memory and frame work are bounded by these counts.)
TEST_F(PromoPanelTest, HostileRepliesStayWithinTheStripsBounds) {
    // Builds s repeated n times, used for the two-byte letter names.
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // One character, U+2026: a cut name is 31 letters plus this sign, while a name of 32 letters
    // is kept whole.
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* what;
        int games, iconSide;
        std::string name;
        int tiles, icons, keptSide;  // tiles made, icons shown, the side of each icon kept
        std::string shown;           // the first game's name as shown
    } cases[] = {
        {"one ordinary game", 1, 72, "Kitty", 1, 1, 72, "Kitty"},
        {"icons of the largest side taken are reduced", 4, 512, "Kitty", 4, 4, 144, "Kitty"},
        {"icons a pixel over the largest side are refused", 4, 513, "Kitty", 4, 0, 0, "Kitty"},
        {"thirty games with 4096 px icons", 30, 4096, "Kitty", 10, 0, 0, "Kitty"},
        {"thirty games with the largest icons taken", 30, 512, "Kitty", 10, 10, 144, "Kitty"},
        {"a name of one 60,000-letter word", 1, 72, std::string(60000, 'W'), 1, 1, 72, std::string(31, 'W') + ellipsis},
        {"a name of 32 letters stays whole", 1, 72, std::string(32, 'n'), 1, 1, 72, std::string(32, 'n')},
        {"two-byte letters are cut between letters", 1, 72, repeat("\xc3\xa9", 40), 1, 1, 72,
         repeat("\xc3\xa9", 31) + ellipsis},
        {"bytes that are not UTF-8 become a replacement sign", 1, 72, "Ki\xfftty\xc3", 1, 1, 72,
         "Ki\ufffdtty\ufffd"},
    };
    // One PNG per side, cached across cases so the 4096 px image is encoded only once.
    std::map<int, std::string> pngOfSide;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& png = pngOfSide[c.iconSide];
        if (png.empty()) png = pngBytes(c.iconSide, c.iconSide);
        std::vector<std::string> names, codes, icons;
        for (int i = 0; i < c.games; ++i) {
            names.push_back(i == 0 ? c.name : "Game " + std::to_string(i));
            codes.push_back(std::to_string(700 + i));
            icons.push_back("i" + std::to_string(i));
            // Every game's icon is served, even past the tiles kept, so the request count shows
            // that only the kept tiles' icons are fetched.
            server.serve("/ico/i" + std::to_string(i) + ".png", {200, png, HttpServer::Reply::Mode::Normal, "image/png"});
        }
        std::string list;
        for (const auto* run : {&names, &codes, &icons})
            for (const auto& e : *run) list += (list.empty() ? "" : "|") + e;
        server.serve(kIosList, list + "#5#0#noad");
        // The log is counted before the launch; the case must add the list request plus one
        // request per tile.
        const size_t requestsBefore = server.requests().size();
        launch();
        auto panel = makePanel();

        EXPECT_EQ(gameNames(*panel), c.tiles);
        EXPECT_EQ(server.requests().size() - requestsBefore, 1u + c.tiles);  // the list, then the shown icons
        // Thirty games keep 10 tiles: 10 slots of 80 px fill the 800 px stage.
        EXPECT_DOUBLE_EQ(panel->width(), 80.0 * c.tiles);
        int iconsShown = 0;
        size_t keptBytes = 0;
        for (int i = 0; i < c.tiles; ++i) {
            auto name = std::dynamic_pointer_cast<platform::TextField>(panel->getChildAt(1 + 2 * i));
            ASSERT_TRUE(name);
            // g_utf8_strlen counts characters, not bytes, so two-byte letters count once against
            // the limit.
            EXPECT_LE(g_utf8_strlen(name->text().c_str(), -1), static_cast<glong>(moregame::kMaxNameChars));
            // Invalid bytes must have been replaced, so the shown text always validates as UTF-8.
            EXPECT_TRUE(g_utf8_validate(name->text().data(), static_cast<gssize>(name->text().size()), nullptr));
            if (i == 0) {
                EXPECT_EQ(name->text(), c.shown);
            }
            auto tile = std::dynamic_pointer_cast<ImageLoader>(panel->getChildAt(2 + 2 * i));
            ASSERT_TRUE(tile);
            // A tile without a child shows no icon and adds nothing to the budget.
            if (tile->numChildren() == 0) continue;
            ++iconsShown;
            auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(tile->getChildAt(0));
            ASSERT_TRUE(bitmap && bitmap->bitmapData());
            EXPECT_EQ(bitmap->bitmapData()->width(), c.keptSide);
            EXPECT_EQ(bitmap->bitmapData()->height(), c.keptSide);
            EXPECT_DOUBLE_EQ(bitmap->width(), 72);  // shown at the tile's size whatever was kept
            // Four bytes per pixel of what is kept; e.g. 10 icons kept at 144 x 144 are 829,440
            // bytes, which must stay within kMaxIconsBytes.
            keptBytes += static_cast<size_t>(bitmap->bitmapData()->width()) * bitmap->bitmapData()->height() * 4;
        }
        EXPECT_EQ(iconsShown, c.icons);
        EXPECT_LE(keptBytes, moregame::kMaxIconsBytes);
    }
}

// The budget holds two 72 x 72 icons (41,472 bytes); three tiles draw on it, so exactly two show
// and used() equals the whole budget.
TEST_F(PromoPanelTest, TheTilesOfAStripShareOneBudgetOfDecodedIcons) {
    server.serve("/ico/i.png", {200, pngBytes(72, 72), HttpServer::Reply::Mode::Normal, "image/png"});
    launch();
    auto budget = std::make_shared<IconBudget>(2 * 72 * 72 * 4);  // room for two icons
    std::vector<std::shared_ptr<ImageLoader>> tiles;
    for (int i = 0; i < 3; ++i)
        tiles.push_back(ImageLoader::create(72, 72, 80.0 * i + 4, 4, moregame::iconUrl("i"), "1", budget));
    runFrames();
    int shown = 0;
    for (const auto& tile : tiles) shown += tile->numChildren();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(budget->used(), 2u * 72 * 72 * 4);
}

// Six games, one per icon kind; only the well-formed, fully sent PNG within the limits shows,
// while every name still shows.
TEST_F(PromoPanelTest, BadIconsAreSkippedAndOnlyLoadedIconsOpenTheStore) {
    using Mode = HttpServer::Reply::Mode;
    // A valid 8 x 8 PNG followed by kMaxIconBytes zero bytes, so the file is larger than the icon
    // limit.
    std::string oversized = pngBytes(8, 8) + std::string(ImageLoader::kMaxIconBytes, '\0');
    server.serve("/ico/good.png", {200, pngBytes(72, 72), Mode::Normal, "image/png"});
    server.serve("/ico/html.png", {200, "<html>not an image</html>", Mode::Normal, "text/html"});
    server.serve("/ico/wide.png", {200, pngBytes(5000, 1), Mode::Normal, "image/png"});
    server.serve("/ico/big.png", {200, oversized, Mode::Normal, "image/png"});
    server.serve("/ico/cut.png", {200, pngBytes(72, 72), Mode::CloseMidway, "image/png"});
    // The sixth icon ("..%2Fgone") is not served at all.
    server.serve(kIosList, "A|B|C|D|E|F|1|2|3|4|5|6|good|html|wide|big|cut|../gone#5#0#noad");
    launch();
    auto panel = makePanel();
    // The panel goes on the stage so pointer events dispatched through the runtime can reach it.
    Runtime::current().stage()->addChild(panel);
    ASSERT_EQ(gameNames(*panel), 6);  // every name shows
    auto requests = server.requests();
    // The "/" in the icon name is sent as %2F, so the request stays under /ico/.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "/ico/..%2Fgone.png"), requests.end());

    const double left = panel->x();
    // Each press lands on the centre of a tile's icon, 80i + 40 from the strip's left at y 40;
    // only tile 0 has an icon.
    for (int i = 0; i < 6; ++i) {
        auto tile = std::dynamic_pointer_cast<ImageLoader>(panel->getChildAt(2 + 2 * i));
        EXPECT_EQ(tile->numChildren(), i == 0 ? 1 : 0) << "tile " << i;
        press(left + 80 * i + 40, 40);  // the centre of where its icon goes
    }
    // y 88 is in the name row (names start at y 80); the single URL expected shows that neither
    // this press nor the empty tiles open anything.
    press(left + 40, 88);  // a name
    EXPECT_EQ(opened(), std::vector<std::string>{"itms-apps://phobos.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=1"});
}

// Icons of at most 1 MB that hide work a decoder that inflates everything would spend seconds
// on: 134 chunks of text inflating to 7.5 MiB each, ICC profiles, unknown chunks, image data
// running on with 1 GB of zeros. Each tile shows the 16 x 16 picture its icon holds. (What
// each costs: build/bench/bench_png --benchmark_filter=Icon.)
TEST_F(PromoPanelTest, HostileIconsShowTheirImageDecodingOnlyIt) {
    namespace png = test_support::png;
    // Every file fits within kMaxIconBytes, which the ASSERT below rechecks, so no icon is refused
    // for its size.
    const auto hostile = png::hostilePngs(ImageLoader::kMaxIconBytes);
    std::string names, codes, icons;
    for (size_t i = 0; i < hostile.size(); ++i) {
        const std::string n = std::to_string(i);
        names += "Game " + n + "|";
        codes += "70" + n + "|";
        // names and codes end in "|" and icons has none, so the three concatenate into the
        // names|codes|icons layout the panel parses.
        icons += (i ? "|h" : "h") + n;
        ASSERT_LE(hostile[i].bytes.size(), ImageLoader::kMaxIconBytes) << hostile[i].name;
        server.serve("/ico/h" + n + ".png", {200, hostile[i].bytes, HttpServer::Reply::Mode::Normal, "image/png"});
    }
    server.serve(kIosList, names + codes + icons + "#5#0#noad");
    launch();
    auto panel = makePanel();

    std::string error;
    // The reference: a plain file of the same side and picture, decoded alone; each tile must
    // match it pixel for pixel.
    auto plain = ImageLoader::decodeIcon(png::file({png::kHostileSide, png::kHostileSide}, png::picture), nullptr, error);
    ASSERT_TRUE(plain) << error;
    ASSERT_EQ(gameNames(*panel), static_cast<int>(hostile.size()));
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i].name);
        auto tile = std::dynamic_pointer_cast<ImageLoader>(panel->getChildAt(2 + 2 * static_cast<int>(i)));
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->numChildren(), 1);
        auto icon = std::dynamic_pointer_cast<platform::Bitmap>(tile->getChildAt(0));
        ASSERT_TRUE(icon && icon->bitmapData());
        EXPECT_EQ(png::pixelsOf(icon->bitmapData()->surface()), png::pixelsOf(plain->surface()));
    }
}

// iOS 7 uses the newer store form, while earlier and later versions take the older one; Android
// gets the market form, and the code is always percent-encoded.
TEST_F(PromoPanelTest, APressOnATileOpensTheStoreLinkOfEachForm) {
    struct Case {
        const char* what;
        std::string osType, os, code, url;
    } cases[] = {
        {"iOS 7", "IOS", "iPhone OS 7.0.4", "700000001", "itms-apps://itunes.apple.com/app/id700000001"},
        {"older iOS", "IOS", "iPhone OS 6.1", "700000001",
         "itms-apps://phobos.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=700000001"},
        {"later iOS takes the older form", "IOS", "iPhone OS 8.1", "700000001",
         "itms-apps://phobos.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=700000001"},
        {"other platforms", "Android", "Linux 4.4", "air.kitty", "market://details?id=air.kitty"},
        {"a code cannot change the address", "IOS", "iPhone OS 7.1", "1/../x?y=z&w",
         "itms-apps://itunes.apple.com/app/id1%2F..%2Fx%3Fy%3Dz%26w"},
    };
    server.serve("/ico/i.png", {200, pngBytes(72, 72), HttpServer::Reply::Mode::Normal, "image/png"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::Settings::current().osType = c.osType;
        app::Settings::current().os = c.os;
        launch();
        server.serve(moregame::requestUrl().substr(("http://" + server.host()).size()), "Kitty|" + c.code + "|i#5#0#noad");
        auto panel = makePanel();
        Runtime::current().stage()->addChild(panel);
        // On the press itself, and again on every press.
        press(400, 40);
        EXPECT_EQ(opened(), std::vector<std::string>{c.url});
        // A second press opens the link again.
        press(400, 40);
        EXPECT_EQ(opened(), (std::vector<std::string>{c.url, c.url}));
    }
}

}  // namespace
