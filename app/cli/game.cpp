#include "app/cli/game.h"

#include "app/Admobad.h"
#include "app/apps/MainApp.h"
#include "app/data/GameData.h"
#include "app/gameconfig.h"
#include "app/moregame.h"
#include "app/register.h"
#include "app/settings.h"
#include "platform/ads/ads_service.h"
#include "platform/artwork/loader.h"
#include "platform/artwork/validate.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"

namespace app {

namespace {

// The ads service's stand-in for this device, and the document class's ads steps: the ads'
// start-up (which applies the stored settings first) and the interstitial of the lost screen.
void installAds(bool headless) {
    const Settings& s = Settings::current();
    platform::ads::AdsOptions options;
    options.failEveryAd = s.adsFail;
    options.showInterstitials = !headless || s.headlessInterstitials;
    platform::ads::AdsService::install(platform::Runtime::current(), {s.screenResolutionX, s.screenResolutionY}, options);
    Admobad::reset();
    apps::MainApp::services().startAds = [] { Admobad::admobshow(); };
    apps::MainApp::services().showInterstitial = [] { Admobad::showInterstitialAD(); };
}

}  // namespace

bool startGame(const GameSetup& setup, std::string& error) { return loadGame(setup, error) && startLoadedGame(setup, error); }

bool loadGame(const GameSetup& setup, std::string& error) {
    auto& rt = platform::Runtime::current();
    try {
        registerClasses(rt.classes());
        platform::loadArtwork(setup.assetsDir, rt.library());
        platform::validateArtwork(rt.library(), rt.classes());
    } catch (const std::exception& e) {
        error = std::string("artwork error: ") + e.what();
        return false;
    }
    return true;
}

bool startLoadedGame(const GameSetup& setup, std::string& error) {
    auto& rt = platform::Runtime::current();
    gameconfig::applySettings();
    // The stored settings apply before any screen is built: the ads' start-up applies them as the
    // document class starts.
    gameconfig::openStore(setup.storeDir);
    installAds(setup.headless);
    // The cross-promotion panel's transfers are polled by the frame.
    platform::http::HttpClient::install(rt);
    apps::MainApp::services().makePromotionPanel = [](double w, double h) { return moregame::create(w, h); };
    try {
        rt.startMainTimeline("main");
    } catch (const std::exception& e) {
        error = std::string("cannot start: ") + e.what();
        return false;
    }
    return true;
}

void stopGame() {
    auto& rt = platform::Runtime::current();
    auto& stage = *rt.stage();
    while (stage.numChildren() > 0) stage.removeChildAt(stage.numChildren() - 1);
}

}  // namespace app
