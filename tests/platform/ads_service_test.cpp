// The ads service's stand-in: where banners sit, when its events arrive, how the interstitial
// holds the screen, and the extension's rules of use.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ads/ads_service.h"
#include "platform/core/runtime.h"

using namespace platform;
using namespace platform::ads;

namespace {

class AdsServiceTest : public ::testing::Test {
protected:
    // Runtime::reset also ends the installed ads service, as CurrentFollowsTheRuntime checks.
    void TearDown() override { Runtime::reset(); }

    // The default device is 1136 × 640 pixels. Each FAILED_TO_RECEIVE_AD event appends its
    // isInterstitial flag to failures.
    std::shared_ptr<AdsService> install(AdsOptions options = {}, Device device = {1136, 640}) {
        auto ads = AdsService::install(Runtime::current(), device, options);
        ads->addEventListener(AdEvent::FAILED_TO_RECEIVE_AD, EventListener::lambda(this, [this](Event& e) {
                                  failures.push_back(static_cast<AdEvent&>(e).isInterstitial);
                              }));
        return ads;
    }
    // The pointer input is queued and only dispatched by the frame, which is the same step that
    // delivers ad events.
    void tap(double x, double y) {
        auto& rt = Runtime::current();
        rt.queuePointer({PointerEvent::Kind::Down, x, y});
        rt.queuePointer({PointerEvent::Kind::Up, x, y});
        rt.frame();
    }

    std::vector<bool> failures;  // isInterstitial of each failure event, in order
};

// For the phone case on the 800 × 600 stage, width = 320·800/1136 ≈ 225.35 and height = 50·600/640
// = 46.875. The banner therefore sits at x ≈ 574.65, y ≈ 553.125. The upright report gives the
// same rectangle, so the longer side is taken as the width.
TEST(BannerPlacement, SizeClassesMapOntoTheStageAtTheBottomRight) {
    struct Case {
        const char* name;
        BannerSize size;
        Device device;
        Rectangle expected;
    } cases[] = {
        // 320 x 50 of 1136 x 640 pixels: 800/1136 and 600/640 stage units per pixel.
        {"phone, standard", BannerSize::Banner, {1136, 640}, {800 - 320 * 800.0 / 1136, 600 - 50 * 600.0 / 640,
                                                              320 * 800.0 / 1136, 50 * 600.0 / 640}},
        {"phone reported upright", BannerSize::Banner, {640, 1136}, {800 - 320 * 800.0 / 1136, 600 - 50 * 600.0 / 640,
                                                                     320 * 800.0 / 1136, 50 * 600.0 / 640}},
        {"tablet, leaderboard", BannerSize::Leaderboard, {1024, 768}, {800 - 728 * 800.0 / 1024, 600 - 90 * 600.0 / 768,
                                                                       728 * 800.0 / 1024, 90 * 600.0 / 768}},
        {"retina tablet, leaderboard", BannerSize::Leaderboard, {2048, 1536},
         {800 - 728 * 800.0 / 2048, 600 - 90 * 600.0 / 1536, 728 * 800.0 / 2048, 90 * 600.0 / 1536}},
        {"screen the size of the stage", BannerSize::Banner, {800, 600}, {480, 550, 320, 50}},
        {"unknown screen counts as the stage", BannerSize::Banner, {0, 0}, {480, 550, 320, 50}},
        {"leaderboard wider than the screen is cut to it", BannerSize::Leaderboard, {600, 400}, {0, 600 - 90 * 1.5, 800, 90 * 1.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Right/Bottom with zero offsets puts the banner's right and bottom edges on the stage's
        // edges (800, 600).
        Rectangle r = bannerStageRect(c.size, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0, c.device);
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.width, c.expected.width, 1e-9);
        EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    }
    // Offsets move the banner in device pixels but never off the screen.
    Rectangle moved = bannerStageRect(BannerSize::Banner, HorizontalAlign::Left, VerticalAlign::Top, 100, 60, {800, 600});
    // On an 800 × 600 device one pixel is one stage unit, so the offsets 100 and 60 land
    // unchanged.
    EXPECT_EQ(moved.x, 100);
    EXPECT_EQ(moved.y, 60);
    Rectangle pushed = bannerStageRect(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 50, 50, {800, 600});
    // Offsets of 50 would push a Right/Bottom banner past the edge, so it stays at 800 − 320 and
    // 600 − 50.
    EXPECT_EQ(pushed.x, 480);
    EXPECT_EQ(pushed.y, 550);
}

TEST_F(AdsServiceTest, AdsArriveInTheFramesDeferredStepNeverInsideTheCall) {
    auto ads = install();
    ads->init("ca-app-pub-1/2", "");
    ads->showBanner(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0);
    ads->loadInterstitial("ca-app-pub-1/2", true);
    // Right after the calls the banner is requested (hasBanner) but neither ad shows until the
    // next frame.
    EXPECT_TRUE(ads->hasBanner());
    EXPECT_FALSE(ads->bannerShown());
    EXPECT_FALSE(ads->interstitialShown());

    Runtime::current().frame();
    EXPECT_TRUE(ads->bannerShown());
    EXPECT_TRUE(ads->interstitialShown());
    EXPECT_TRUE(failures.empty());
    // The banner card fills its place on the stage.
    Rectangle card = ads->layer()->getChildByName("ad_banner")->getRect(Runtime::current().stage().get());
    EXPECT_NEAR(card.right(), 800, 0.01);
    EXPECT_NEAR(card.bottom(), 600, 0.01);
    EXPECT_NEAR(card.width, ads->bannerRect().width, 0.01);
}

TEST_F(AdsServiceTest, FailuresArriveLaterOncePerAdAndSayWhichAdFailed) {
    AdsOptions failing;
    failing.failEveryAd = true;
    auto ads = install(failing);
    ads->init("ca-app-pub-1/2", "");
    ads->loadInterstitial("ca-app-pub-1/2", true);
    ads->showBanner(BannerSize::Leaderboard, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0);
    EXPECT_TRUE(failures.empty()) << "no event inside the asking call";

    Runtime::current().frame();
    // The events follow the order of the requests: the interstitial, asked first, fails first.
    EXPECT_EQ(failures, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ads->bannerShown());
    EXPECT_FALSE(ads->interstitialShown());

    // A request made while an event is being handled arrives in a later frame, not within it.
    ads->addEventListener(AdEvent::FAILED_TO_RECEIVE_AD, EventListener::lambda(&failing, [&](Event&) {
                              if (failures.size() == 3) ads->loadInterstitial("ca-app-pub-1/2", true);
                          }));
    ads->loadInterstitial("ca-app-pub-1/2", true);
    Runtime::current().frame();
    EXPECT_EQ(failures.size(), 3u);
    Runtime::current().frame();
    EXPECT_EQ(failures.size(), 4u);
}

TEST_F(AdsServiceTest, ABannerDestroyedBeforeItArrivesNeverShowsOrFails) {
    AdsOptions failing;
    failing.failEveryAd = true;
    // The pass is run with an ad that would fill and with one that would fail. Destroying the
    // banner before the frame leaves no card and no event in either case.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "filling");
        // Each pass starts a fresh runtime and a fresh service, with no failures recorded.
        Runtime::reset();
        failures.clear();
        auto ads = install(fail ? failing : AdsOptions{});
        ads->init("ca-app-pub-1/2", "");
        ads->showBanner(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0);
        ads->destroyBanner();
        Runtime::current().frame();
        EXPECT_FALSE(ads->bannerShown());
        EXPECT_EQ(ads->layer()->numChildren(), 0);
        EXPECT_TRUE(failures.empty());
    }
}

TEST_F(AdsServiceTest, TheInterstitialHoldsTheScreenUntilTapped) {
    auto& rt = Runtime::current();
    auto button = DisplayObject::make<Sprite>();
    button->graphics().beginFill(0xff0000);
    // The button covers the whole stage, so any tap that gets past the ad layer clicks it.
    button->graphics().drawRect(0, 0, 800, 600);
    int clicks = 0;
    button->addEventListener(event_type::CLICK, EventListener::lambda(&clicks, [&](Event&) { ++clicks; }));
    rt.stage()->addChild(button);

    auto ads = install();
    ads->init("ca-app-pub-1/2", "");
    ads->loadInterstitial("ca-app-pub-1/2", true);
    rt.frame();
    ASSERT_TRUE(ads->interstitialShown());
    // The first tap only closes the interstitial. The second one reaches the game.
    tap(400, 300);
    EXPECT_EQ(clicks, 0) << "the game under the interstitial is out of reach";
    EXPECT_FALSE(ads->interstitialShown());
    tap(400, 300);
    EXPECT_EQ(clicks, 1);

    // The close button closes it too.
    ads->loadInterstitial("ca-app-pub-1/2", true);
    rt.frame();
    auto close = ads->layer()->getChildByName("ad_interstitial");
    ASSERT_NE(close, nullptr);
    auto closeButton = std::static_pointer_cast<Sprite>(close)->getChildByName("ad_close");
    tap(closeButton->x(), closeButton->y());
    EXPECT_FALSE(ads->interstitialShown());
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdsServiceTest, InterstitialsCanBeKeptOutOfSight) {
    AdsOptions quiet;
    quiet.showInterstitials = false;
    auto ads = install(quiet);
    ads->init("ca-app-pub-1/2", "");
    ads->loadInterstitial("ca-app-pub-1/2", true);
    Runtime::current().frame();
    EXPECT_FALSE(ads->interstitialShown());
    // The request is still counted, yet nothing shows and no failure is reported.
    EXPECT_EQ(ads->interstitialRequests(), 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(AdsServiceTest, TheLayerStaysAboveEverythingOnTheStage) {
    auto& rt = Runtime::current();
    auto ads = install();
    rt.stage()->addChild(DisplayObject::make<Sprite>());
    rt.frame();
    // A child added after install goes above the layer, but the next frame moves the layer back to
    // the top index.
    EXPECT_EQ(rt.stage()->getChildIndex(ads->layer().get()), rt.stage()->numChildren() - 1);
    rt.stage()->removeChild(ads->layer().get());
    rt.frame();
    // Once removed from the stage, the layer is put back on it by the next frame.
    EXPECT_EQ(ads->layer()->parent(), rt.stage().get());
}

TEST_F(AdsServiceTest, TheExtensionsRulesOfUseAreEnforced) {
    // Before init, both asking for a banner and loading an interstitial throw.
    auto ads = install();
    EXPECT_THROW(ads->showBanner(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0),
                 std::logic_error);
    EXPECT_THROW(ads->loadInterstitial("x", true), std::logic_error);
    EXPECT_THROW(ads->init("", ""), std::logic_error) << "never without an identifier";
    ads->init("ca-app-pub-1/2", "");
    // init is accepted once; a second call throws.
    EXPECT_THROW(ads->init("ca-app-pub-1/2", ""), std::logic_error);
    // With no banner yet, destroying it or setting its visibility throws, and so does destroying
    // it twice.
    EXPECT_THROW(ads->destroyBanner(), std::logic_error);
    EXPECT_THROW(ads->setBannerVisibility(false), std::logic_error);
    ads->showBanner(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0);
    Runtime::current().frame();
    ads->setBannerVisibility(false);
    EXPECT_FALSE(ads->bannerShown());
    ads->setBannerVisibility(true);
    EXPECT_TRUE(ads->bannerShown());
    ads->destroyBanner();
    EXPECT_FALSE(ads->bannerShown());
    EXPECT_THROW(ads->destroyBanner(), std::logic_error);
}

TEST_F(AdsServiceTest, CurrentFollowsTheRuntime) {
    auto ads = install();
    EXPECT_EQ(AdsService::current(), ads);
    // The test drops its own handle first, so only the runtime's reset can make current() return
    // null.
    ads.reset();
    Runtime::reset();
    EXPECT_EQ(AdsService::current(), nullptr);
}

}  // namespace
