#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli/program.h"
#include "platform/core/process_state.h"
#include "tests/test_support/http_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::HttpServer;

std::string iconPng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 72, 72);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// The whole program, headless, against a loopback promotion server: the virtual clock does not
// outrun the server, so a script sees the strip within a few frames and can press a tile.
TEST(PromoProgram, HeadlessScriptSeesTheStripOfALoopbackServerAndOpensAStoreLink) {
    HttpServer server;
    server.serve("/gamead/adnew0113.asp?OsType=IOS&code=615274093", "Kitty|Pony|101|102|kitty|pony#5#0#noad");
    server.serve("/ico/kitty.png", {200, iconPng(), HttpServer::Reply::Mode::Normal, "image/png"});
    server.serve("/ico/pony.png", {200, iconPng(), HttpServer::Reply::Mode::Normal, "image/png"});

    fs::path dir = fs::temp_directory_path() / ("tallimoo_promo_program_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "config.json") << R"({"promoHost": ")" + server.host() + R"("})";
    // Half a second of virtual time is far less than any real network would ever need without
    // the wait; the press lands on the second tile's icon (strip at x 320, icon at 84..156).
    std::ofstream(dir / "script.txt") << "until exists gametxt1 500\n"
                                         "frames 15\n"
                                         "expect label start\n"
                                         "down 440 40\n"
                                         "frames 1\n"
                                         "expect trace navigateToURL: "
                                         "itms-apps://phobos.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=102\n";

    testing::internal::CaptureStderr();
    int status = app::runProgram({"--headless", "--config", (dir / "config.json").string(), "--script",
                                  (dir / "script.txt").string(), "--store-dir", (dir / "store").string()});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(server.requests().size(), 3u);
    fs::remove_all(dir);
}

}  // namespace
