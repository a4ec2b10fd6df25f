// The ads service: a stand-in for the mobile ads extension, with the operations the game uses.
//
// It draws its ads as display objects in a layer kept above everything else on the stage: a
// banner card in a size class of device pixels, placed against the edges of the device screen
// (which the 800 x 600 stage fills by exact fit), and an interstitial that covers the whole
// screen until it is dismissed by a tap (its close button, or anywhere on it).
//
// Ads "arrive" later, as they would from the network: what a call asks for is settled in the
// deferred step of a frame (Runtime::post), on the main thread, never inside the call. An ad that
// fails to arrive (every ad, when AdsOptions::failEveryAd is set) sends an AdEvent of type
// "failedToReceiveAd" on the service.
//
// The rules of the real extension are enforced: init() comes first and once, with an
// identifier; destroyBanner() and setBannerVisibility() only while a banner exists. Breaking one
// throws std::logic_error.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/events.h"
#include "platform/core/geom.h"
#include "platform/core/sprite.h"

namespace platform {
class Runtime;
}

namespace platform::ads {

enum class BannerSize {
    Banner,       // 320 x 50 device pixels
    Leaderboard,  // 728 x 90 device pixels
};
struct PixelSize {
    int width, height;
};
PixelSize pixelSize(BannerSize size);

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// The device screen in pixels, as the device reports it (either orientation). The game runs in
// landscape, so the longer side lies across.
struct Device {
    int screenResolutionX = 800;
    int screenResolutionY = 600;
};

struct AdsOptions {
    // Every banner and interstitial fails to arrive.
    bool failEveryAd = false;
    // Whether an interstitial that arrives with "show when loaded" is shown. Off, it is received
    // and traced but kept out of sight (scripted runs that are not about ads).
    bool showInterstitials = true;
};

// Where a banner of `size` sits on the 800 x 600 stage for a device screen, aligned to the given
// edges and moved by offsets in device pixels. A screen side of 0 or less counts as the stage's.
Rectangle bannerStageRect(BannerSize size, HorizontalAlign h, VerticalAlign v, double offsetX, double offsetY,
                          const Device& device);

class AdEvent : public Event {
public:
    static constexpr const char* FAILED_TO_RECEIVE_AD = "failedToReceiveAd";
    AdEvent(std::string type, bool isInterstitial, std::string errorText)
        : Event(std::move(type)), isInterstitial(isInterstitial), errorText(std::move(errorText)) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<AdEvent>(*this); }
    std::string className() const override { return "AdEvent"; }

    bool isInterstitial;  // which ad failed: the interstitial or the banner
    std::string errorText;
};

class AdsService : public EventDispatcher {
public:
    AdsService(Runtime& runtime, Device device, AdsOptions options);
    ~AdsService() override;

    // Makes a service, puts its layer on the runtime's stage, hooks it into the frame (the layer
    // stays the stage's top child) and makes it current(). The runtime keeps it while it lives.
    static std::shared_ptr<AdsService> install(Runtime& runtime, Device device, AdsOptions options);
    // The service last installed, while its runtime lives; null when there is none.
    static std::shared_ptr<AdsService> current();

    // The extension's operations.
    void init(const std::string& iosId, const std::string& androidId);
    void loadInterstitial(const std::string& id, bool showWhenLoaded);
    void showBanner(BannerSize size, HorizontalAlign h, VerticalAlign v, double offsetX, double offsetY);
    void destroyBanner();
    void setBannerVisibility(bool visible);

    // What the stand-in shows, for tests and scripts.
    bool initialised() const { return initialised_; }
    const std::string& identifier() const { return iosId_; }
    // A banner was asked for and not destroyed (whether or not its ad has arrived yet).
    bool hasBanner() const { return bannerRequested_; }
    // The banner's card is on the stage and visible.
    bool bannerShown() const;
    BannerSize bannerSize() const { return bannerSize_; }
    Rectangle bannerRect() const { return bannerRect_; }
    bool interstitialShown() const { return interstitial_ != nullptr; }
    int interstitialRequests() const { return interstitialRequests_; }
    // Closes the interstitial, as a tap on it does.
    void dismissInterstitial();
    // The layer that holds the ads' display objects.
    const std::shared_ptr<Sprite>& layer() const { return layer_; }
    // Puts the layer on top of the stage if something else went above it.
    void keepOnTop();

private:
    void requireInit(const char* operation) const;
    void fail(bool isInterstitial);
    void bannerArrived(uint64_t request);
    void interstitialArrived(bool showWhenLoaded);

    Runtime& runtime_;
    Device device_;
    AdsOptions options_;
    bool initialised_ = false;
    std::string iosId_;
    bool bannerRequested_ = false;
    uint64_t bannerRequest_ = 0;  // counts requests, so a late arrival of a destroyed one is dropped
    bool bannerVisible_ = true;
    BannerSize bannerSize_ = BannerSize::Banner;
    Rectangle bannerRect_;
    int interstitialRequests_ = 0;
    std::shared_ptr<Sprite> layer_;
    std::shared_ptr<Sprite> banner_;
    std::shared_ptr<Sprite> interstitial_;
};

}  // namespace platform::ads
