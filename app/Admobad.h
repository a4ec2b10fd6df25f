// The ads of the run: at start-up the stored settings are applied, the ads service is started
// with the banner identifier, an interstitial is asked for (it shows itself once loaded), and a
// banner of the size class the screen calls for is shown at the bottom right. The first ad that
// fails to arrive, banner or interstitial, removes the banner for the rest of the run.
#pragma once

#include <cstdint>

#include "platform/ads/ads_service.h"

class Admobad {
public:
    // 1 once an ad has failed to arrive and the banner is gone; it stays 1.
    static int32_t admoberr;
    // The screen's resolution Y and X in pixels, as admobshow read them.
    static int32_t wx;
    static int32_t hy;

    // Start-up of the ads; once per run, before any screen is built.
    static void admobshow();
    // Asks for an interstitial that shows itself when loaded (start-up, and every entry of the
    // lost screen's frame).
    static void showInterstitialAD();
    static void onFailedReceiveAd(platform::ads::AdEvent& e);
    // Traces admoberr and `visible`, then shows or hides the banner while it exists.
    static void setVisibility(bool visible);

    // The banner's size class for a screen: the leaderboard when a side measures 1024 or 2048
    // pixels, else the standard banner.
    static platform::ads::BannerSize bannerSizeFor(int32_t wx, int32_t hy);
    // Back to the state before start-up (tests).
    static void reset();
};
