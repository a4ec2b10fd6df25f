// The game's ads: the start-up order, the banner's size class for each screen, and the failure
// path (the first failure of any ad removes the banner, later ones change nothing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Admobad.h"
#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

using platform::ads::AdEvent;
using platform::ads::AdsOptions;
using platform::ads::AdsService;
using platform::ads::BannerSize;

namespace {

// The helpers share process-wide state: the current settings, the current runtime with its trace
// lines, and Admobad's static fields. Tests that loop over cases call resetProcessState before
// each case.
class AdmobadTest : public ::testing::Test {
protected:
    // Installs the service for the settings' screen resolution before the game's own start-up in
    // Admobad::admobshow runs, so that start-up finds a service. Returns the service so checks can
    // read its state.
    std::shared_ptr<AdsService> start(AdsOptions options = {}) {
        const auto& s = app::Settings::current();
        auto ads = AdsService::install(platform::Runtime::current(), {s.screenResolutionX, s.screenResolutionY}, options);
        Admobad::admobshow();
        return ads;
    }
    // Counts only exact matches among the runtime's trace lines, so a line that was never traced
    // gives 0.
    int traced(const std::string& line) const {
        const auto& lines = platform::Runtime::current().traceLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Raises the failure on the service directly, for the interstitial or the banner, without a
    // frame having to run; "No fill" is only the event's message.
    void failureEvent(AdsService& ads, bool interstitial) {
        ads.dispatchEvent(std::make_shared<AdEvent>(AdEvent::FAILED_TO_RECEIVE_AD, interstitial, "No fill"));
    }
};

// Every Leaderboard case has a side of 1024 or 2048. Near misses such as 1023 x 767 and 1025 x
// 2047, a 1920 x 1080 screen and 0 x 0 all stay Banner.
TEST_F(AdmobadTest, BannerSizeClassFollowsTheScreenResolution) {
    struct Case {
        int x, y;
        BannerSize size;
    } cases[] = {
        {1136, 640, BannerSize::Banner},      {640, 1136, BannerSize::Banner},
        {768, 1024, BannerSize::Leaderboard}, {1024, 768, BannerSize::Leaderboard},
        {1536, 2048, BannerSize::Leaderboard}, {2048, 1536, BannerSize::Leaderboard},
        {2732, 2048, BannerSize::Leaderboard}, {1920, 1080, BannerSize::Banner},
        {1023, 767, BannerSize::Banner},      {1025, 2047, BannerSize::Banner},
        {0, 0, BannerSize::Banner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        platform::resetProcessState();
        app::Settings::current().screenResolutionX = c.x;
        app::Settings::current().screenResolutionY = c.y;
        auto ads = start();
        // The pair comes back crosswise: wx holds the y resolution and hy the x.
        EXPECT_EQ(Admobad::wx, c.y);
        EXPECT_EQ(Admobad::hy, c.x);
        EXPECT_EQ(ads->bannerSize(), c.size);
        // The banner counts as shown only after a frame has run.
        platform::Runtime::current().frame();
        ASSERT_TRUE(ads->bannerShown());
        // Against the bottom right corner of the screen.
        EXPECT_NEAR(ads->bannerRect().right(), 800, 1e-9);
        EXPECT_NEAR(ads->bannerRect().bottom(), 600, 1e-9);
    }
}

TEST_F(AdmobadTest, StartUpAppliesTheStoredIdentifierBeforeTheServiceStarts) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tallimoo_admobad_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The store is opened before start(), so the stored Ad_y and Ad_ID are in place when the
    // service is initialised.
    std::ofstream(dir / "Pemberlo.json") << R"({"Ad_y": -20, "Ad_ID": "ca-app-pub-1/99"})";
    gameconfig::openStore(dir.string());
    auto ads = start();
    fs::remove_all(dir);

    EXPECT_EQ(ads->identifier(), "ca-app-pub-1/99");
    EXPECT_EQ(gameconfig::Ad_y, -20);
    // Start-up itself asks for one interstitial.
    EXPECT_EQ(ads->interstitialRequests(), 1);
    const auto& lines = platform::Runtime::current().traceLines();
    // The stored offset and identifier are traced as "<Ad_y>====<Ad_ID>"; that line must come
    // before the service's initialisation line.
    auto config = std::find(lines.begin(), lines.end(), "-20====ca-app-pub-1/99");
    auto init = std::find(lines.begin(), lines.end(), "ads: initialised with ca-app-pub-1/99");
    ASSERT_NE(config, lines.end());
    EXPECT_LT(config, init);
}

TEST_F(AdmobadTest, TheFirstFailureOfAnyAdRemovesTheBannerForGood) {
    // Both orders are run, so the first failure removes the banner whichever kind of ad it was
    // for.
    for (bool interstitialFirst : {true, false}) {
        SCOPED_TRACE(interstitialFirst ? "the interstitial fails first" : "the banner fails first");
        platform::resetProcessState();
        auto ads = start();
        platform::Runtime::current().frame();
        ASSERT_TRUE(ads->bannerShown());

        failureEvent(*ads, interstitialFirst);
        EXPECT_EQ(Admobad::admoberr, 1);
        EXPECT_FALSE(ads->hasBanner());
        // A second failure changes nothing (the service refuses to destroy a banner twice).
        failureEvent(*ads, !interstitialFirst);
        EXPECT_EQ(Admobad::admoberr, 1);
        EXPECT_EQ(traced("ads: banner destroyed"), 1);

        // Interstitials are still asked for, as on every entry of the lost screen.
        Admobad::showInterstitialAD();
        // That makes 2: one request from start-up, plus this one.
        EXPECT_EQ(ads->interstitialRequests(), 2);
    }
}

TEST_F(AdmobadTest, AServiceThatFailsEveryAdReportsItInALaterFrame) {
    AdsOptions failing;
    failing.failEveryAd = true;
    // With failEveryAd the failures are delivered in a frame, not inside start(), so admoberr is
    // checked on both sides of the first frame.
    auto ads = start(failing);
    EXPECT_EQ(Admobad::admoberr, 0) << "no failure arrives inside the start-up";
    platform::Runtime::current().frame();
    EXPECT_EQ(Admobad::admoberr, 1);
    EXPECT_FALSE(ads->hasBanner());
    EXPECT_EQ(traced("ads: banner destroyed"), 1);
    // The failure must be handled without an uncaught error reaching the runtime's trace.
    for (const auto& line : platform::Runtime::current().traceLines())
        EXPECT_EQ(line.find("Uncaught"), std::string::npos) << line;
}

TEST_F(AdmobadTest, SetVisibilityTracesAndTouchesTheBannerOnlyWhileItExists) {
    auto ads = start();
    platform::Runtime::current().frame();
    Admobad::setVisibility(false);
    EXPECT_FALSE(ads->bannerShown());
    Admobad::setVisibility(true);
    EXPECT_TRUE(ads->bannerShown());

    failureEvent(*ads, false);
    size_t before = platform::Runtime::current().traceLines().size();
    Admobad::setVisibility(false);  // the service would refuse: there is no banner
    const auto& lines = platform::Runtime::current().traceLines();
    // Once the banner is gone, the call adds exactly two trace lines, "1" then "false", and
    // nothing from the service.
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "1");
    EXPECT_EQ(lines[before + 1], "false");
}

// With no service installed, start-up still traces offset 0 and the built-in identifier, since no
// store was opened.
TEST_F(AdmobadTest, WithoutAnAdsServiceNothingHappensButTheSettings) {
    Admobad::admobshow();
    Admobad::showInterstitialAD();
    Admobad::setVisibility(true);
    EXPECT_EQ(Admobad::admoberr, 0);
    EXPECT_EQ(traced("0====" + app::Settings::builtIn().adId), 1);
}

}  // namespace
