// The program's settings: server hosts, link addresses, ad identifiers, store codes and the
// device's description. Built-in values below; a --config file (a JSON object) overrides any of
// them.
#pragma once

#include <cstddef>
#include <string>

namespace app {

struct Settings {
    std::string promoHost = "promo.tallimoo.example";  // host[:port] of the cross-promotion server
    std::string storeHost = "itunes.apple.com";
    std::string storeHost2 = "phobos.apple.com";
    std::string webSiteUrl = "http://www.tallimoo.example";
    std::string social1Url = "http://social-one.example/tallimoo";
    std::string social2Url = "http://social-two.example/tallimoo";
    std::string adId = "ca-app-pub-7350194026385018/2816478301";
    std::string interAdId = "ca-app-pub-7350194026385018/2816478301";
    std::string osType = "IOS";
    std::string appCode = "615274093";
    std::string playCode = "air.Pemberlo";
    int screenResolutionX = 1136;
    int screenResolutionY = 640;
    std::string os = "iPhone OS 8.1";
    bool adsFail = false;  // every banner and interstitial fails to arrive
    // Whether interstitials show in headless runs; off, scripts play without closing an ad
    // first. The window always shows them.
    bool headlessInterstitials = false;

    // What a settings file may hold: far more than its few keys need.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr int kMaxJsonDepth = 64;  // arrays and objects inside each other

    static const Settings& builtIn();
    // The settings in force for this run.
    static Settings& current();

    // Reads a JSON object of settings over the built-in values. Throws std::invalid_argument
    // with a one-line message for malformed JSON, nesting deeper than kMaxJsonDepth, an unknown
    // key, a value of the wrong type or a promoHost that no request can reach.
    static Settings fromJson(const std::string& text);
};

}  // namespace app
