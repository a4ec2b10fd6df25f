// The start screen's rate button and link buttons open their addresses; the rate button's
// address follows the platform and the operating system, with the store codes encoded.
#include <gtest/gtest.h>

#include "app/Rate_Box.h"
#include "app/gameconfig.h"
#include "app/register.h"
#include "app/settings.h"
#include "platform/artwork/loader.h"
#include "platform/core/runtime.h"
#include "platform/headless/script.h"
#include "platform/services/url.h"

namespace {

// Path and query of the review page; the expected addresses add the app code after "id=".
const std::string kReviews = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=";

class LinksTest : public ::testing::Test {
protected:
    std::string lastTrace() const {
        const auto& lines = platform::Runtime::current().traceLines();
        return lines.empty() ? "" : lines.back();
    }
    // Registers the app classes and loads the artwork from the assets folder, then starts the
    // "main" timeline. It is stopped on the "start" label so button paths resolve under it.
    static std::shared_ptr<platform::MovieClip> startScreen() {
        auto& rt = platform::Runtime::current();
        app::registerClasses(rt.classes());
        platform::loadArtwork(TALLIMOO_ASSETS_DIR, rt.library());
        auto main = rt.startMainTimeline("main");
        main->gotoAndStop("start");
        return main;
    }
    // A tap at the centre of a button, through the runtime's input.
    static void tap(platform::MovieClip& main, const std::string& path) {
        // Paths are dotted child names, such as "web_mc.logo_btn" for logo_btn inside web_mc.
        auto button = platform::headless::resolvePath(main, path);
        ASSERT_NE(button, nullptr) << path;
        platform::Rectangle b = platform::headless::stageBounds(*button);
        auto& rt = platform::Runtime::current();
        // Down and up are queued at the same point and handled in one frame, so the button gets a
        // whole press and release.
        for (auto kind : {platform::PointerEvent::Kind::Down, platform::PointerEvent::Kind::Up})
            rt.queuePointer({kind, b.x + b.width / 2, b.y + b.height / 2});
        rt.frame();
    }
    int opened() const {
        int n = 0;
        // rfind with position 0 is a prefix test. The trace accumulates over the test, so callers
        // compare counts before and after.
        for (const auto& line : platform::Runtime::current().traceLines()) n += line.rfind("navigateToURL: ", 0) == 0;
        return n;
    }
};

// By the table, only osType "IOS" with a major version of exactly 7 gives the direct app page.
// "iPhone OS 7" counts, but 17.2 and "ios 7.1" get the review page. Any osType other than "IOS",
// including "ios", gives the market address.
TEST_F(LinksTest, RatingOpensTheReviewPageForThePlatformAndSystem) {
    struct Case {
        const char* osType;
        const char* os;
        std::string address;
    } cases[] = {
        {"IOS", "iPhone OS 7.0.4", "itms-apps://itunes.apple.com/app/id615274093"},
        {"IOS", "iPhone OS 7", "itms-apps://itunes.apple.com/app/id615274093"},
        {"IOS", "iPhone OS 6.1.3", "itms-apps://itunes.apple.com" + kReviews + "615274093"},
        {"IOS", "iPhone OS 8.1", "itms-apps://itunes.apple.com" + kReviews + "615274093"},
        {"IOS", "iPhone OS 17.2", "itms-apps://itunes.apple.com" + kReviews + "615274093"},
        {"IOS", "ios 7.1", "itms-apps://itunes.apple.com" + kReviews + "615274093"},
        {"Android", "iPhone OS 7.0", "market://details?id=air.Pemberlo"},
        {"ios", "iPhone OS 8.1", "market://details?id=air.Pemberlo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.osType) + " / " + c.os);
        app::Settings::current().osType = c.osType;
        app::Settings::current().os = c.os;
        // Copies the edited Settings into gameconfig; showRating reads gameconfig, so without this
        // step the case would see the previous values.
        gameconfig::applySettings();
        Rate_Box::showRating();
        EXPECT_EQ(lastTrace(), "navigateToURL: " + c.address);
    }
}

TEST_F(LinksTest, StoreCodesCannotChangeTheShapeOfTheAddress) {
    // Codes that carry &, =, #, /, ? and a space, each of which could start a new parameter,
    // fragment or path segment.
    app::Settings::current().appCode = "1&id=2#x/../y?z";
    app::Settings::current().playCode = "air.Pemberlo&referrer=x y";
    gameconfig::applySettings();
    app::Settings::current().os = "iPhone OS 7.1";
    Rate_Box::showRating();
    // Each reserved character is percent-encoded, for example & as %26 and / as %2F, while the
    // dots stay, so the code stays inside one path segment.
    EXPECT_EQ(lastTrace(), "navigateToURL: itms-apps://itunes.apple.com/app/id1%26id%3D2%23x%2F..%2Fy%3Fz");
    app::Settings::current().os = "iPhone OS 8.1";
    Rate_Box::showRating();
    EXPECT_EQ(lastTrace(), "navigateToURL: itms-apps://itunes.apple.com" + kReviews + "1%26id%3D2%23x%2F..%2Fy%3Fz");
    // Set on gameconfig directly, with no applySettings, so only the platform changes while os
    // stays "iPhone OS 8.1".
    gameconfig::OsType = "Android";
    Rate_Box::showRating();
    // The space becomes %20, not +, and the & after the code is encoded, so no second query
    // parameter appears.
    EXPECT_EQ(lastTrace(), "navigateToURL: market://details?id=air.Pemberlo%26referrer%3Dx%20y");
}

// Taps on the real start screen's buttons.
TEST_F(LinksTest, EachButtonOfTheStartScreenOpensItsAddress) {
    auto& s = app::Settings::current();
    s.webSiteUrl = "http://web.test/home";
    s.social1Url = "http://one.test/maker";
    s.social2Url = "http://two.test/maker";
    // The host replaces the one in the rate address, as the rate_mc case below expects; os "iPhone
    // OS 7.0" selects the direct app page.
    s.storeHost = "store.test";
    s.os = "iPhone OS 7.0";
    auto main = startScreen();

    struct Case {
        const char* path;
        std::string address;
    } cases[] = {
        {"web_mc.logo_btn", "http://web.test/home"},
        {"studio_mc.zerraButton", "http://web.test/home"},
        {"social1_mc.logo_btn", "http://one.test/maker"},
        {"social2_mc.logo_btn", "http://two.test/maker"},
        {"rate_mc", "itms-apps://store.test/app/id615274093"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Counted per case because the trace keeps every earlier navigation.
        int before = opened();
        tap(*main, c.path);
        EXPECT_EQ(opened(), before + 1) << "one tap opens one address";
        EXPECT_EQ(lastTrace(), "navigateToURL: " + c.address);
    }
    // Tapping any of the buttons leaves the main timeline on its start label.
    EXPECT_EQ(main->currentLabel(), "start") << "no button leaves the start screen";
}

TEST_F(LinksTest, AnAddressThatCannotBeOpenedIsSaidOncePerTap) {
    // Where no browser can be started, each tap says which address and why, on standard error
    // and in the trace.
    app::Settings::current().webSiteUrl = "http://web.test/home";
    auto main = startScreen();
    // Replaces the opener with one that always fails and gives a reason, so the failure report can
    // be checked.
    platform::setUrlOpener([](const std::string&, std::string& reason) {
        reason = "no browser here";
        return false;
    });
    testing::internal::CaptureStderr();
    // rate_mc is tapped twice to show that each tap reports again, not just the first.
    for (const char* path : {"rate_mc", "web_mc.logo_btn", "rate_mc"}) tap(*main, path);
    std::string stderrText = testing::internal::GetCapturedStderr();

    const std::string rate = "url: cannot open itms-apps://itunes.apple.com" + kReviews + "615274093: no browser here";
    const std::string web = "url: cannot open http://web.test/home: no browser here";
    std::vector<std::string> said;
    for (const auto& line : platform::Runtime::current().traceLines())
        if (line.rfind("url: ", 0) == 0) said.push_back(line);
    EXPECT_EQ(said, (std::vector<std::string>{rate, web, rate}));
    // Standard error gets the same messages, each prefixed "tallimoo: " and ending with a newline.
    EXPECT_EQ(stderrText, "tallimoo: " + rate + "\ntallimoo: " + web + "\ntallimoo: " + rate + "\n");
    // The navigateToURL trace line is still written for each of the three taps, even though
    // opening failed.
    EXPECT_EQ(opened(), 3);
}

}  // namespace
