#include "app/Admobad.h"

#include <cmath>
#include <string>

#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

using platform::ads::AdsService;
using platform::ads::BannerSize;

int32_t Admobad::admoberr = 0;
int32_t Admobad::wx = 0;
int32_t Admobad::hy = 0;

namespace {
// The ads service of this run; without one (tests of other parts) the ads do nothing.
std::shared_ptr<AdsService> service() { return AdsService::current(); }
const platform::ProcessStateReset kNoBannerState{platform::ResetOrder::StaticState, &Admobad::reset};
}  // namespace

void Admobad::reset() {
    admoberr = 0;
    wx = 0;
    hy = 0;
}

BannerSize Admobad::bannerSizeFor(int32_t wx, int32_t hy) {
    if (wx == 2048 || wx == 1024 || hy == 2048 || hy == 1024) return BannerSize::Leaderboard;
    return BannerSize::Banner;
}

void Admobad::admobshow() {
    gameconfig::ConfigUpdate();
    auto ads = service();
    if (ads) ads->init(gameconfig::Ad_ID, "");
    showInterstitialAD();
    const auto& device = app::Settings::current();
    wx = device.screenResolutionY;
    hy = device.screenResolutionX;
    if (!ads) return;
    ads->showBanner(bannerSizeFor(wx, hy), platform::ads::HorizontalAlign::Right, platform::ads::VerticalAlign::Bottom,
                    0, 0);
    ads->addEventListener(platform::ads::AdEvent::FAILED_TO_RECEIVE_AD,
                          platform::EventListener::function(&Admobad::onFailedReceiveAd));
}

void Admobad::showInterstitialAD() {
    if (auto ads = service()) ads->loadInterstitial(gameconfig::InterAd_ID, true);
}

void Admobad::onFailedReceiveAd(platform::ads::AdEvent&) {
    // Which ad failed does not matter: the banner goes at the first failure, and only then.
    if (admoberr == 1) return;
    admoberr = 1;
    if (auto ads = service()) ads->destroyBanner();
}

void Admobad::setVisibility(bool visible) {
    platform::trace(std::to_string(admoberr));
    platform::trace(visible ? "true" : "false");
    auto ads = service();
    // The service takes a visibility only while a banner exists.
    if (admoberr == 0 && ads && ads->hasBanner()) ads->setBannerVisibility(visible);
}
