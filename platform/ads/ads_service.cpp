/*
 * Draws ad banners and interstitials as sprites inside one layer sprite. install() puts that layer
 * on the runtime's stage and registers a poller that keeps it the stage's top child. Each
 * operation checks the init rules at once, then posts a deferred step through the runtime. That
 * step runs later, holds only a weak pointer to the service, and either builds the display objects
 * or dispatches a failed-to-receive AdEvent. Banner state is kept in four places: the requested
 * flag, a request counter that lets stale arrivals be dropped, the remembered visibility, and a
 * stage rectangle fixed when showBanner is called.
 */
#include "platform/ads/ads_service.h"

#include <algorithm>

#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

namespace platform::ads {

namespace {

std::weak_ptr<AdsService>& currentService() {
    static std::weak_ptr<AdsService> service;
    return service;
}
// Its action clears the static weak pointer, so current() returns null after a process-state reset
// until the next install.
const ProcessStateReset kNoAdsService{ResetOrder::Services, [] { currentService().reset(); }};

constexpr uint32_t kInk = 0x3b3350;
constexpr uint32_t kBadge = 0xffc629;

// A fill running from `top` to `bottom` down a box.
void verticalGradient(Graphics& g, uint32_t top, uint32_t bottom, double y, double height) {
    // The gradient square is 1638.4 units across, so sy stretches it over the box's height. The 0,
    // sy, -sy, 0 entries turn it so colour changes from top to bottom, and y + height / 2 centres
    // it. For y 110 and height 380, sy is about 0.232 and the stops land at 110 and 490.
    double sy = height / 1638.4;
    Matrix box{0, sy, -sy, 0, 0, y + height / 2};
    g.beginGradientFill(Fill::Kind::Linear, {{top, 1, 0}, {bottom, 1, 255}}, box);
}

std::shared_ptr<TextField> label(const std::string& text, double x, double y, double width, double size, uint32_t colour,
                                 bool bold, TextFormat::Align align = TextFormat::Align::Left) {
    auto t = DisplayObject::make<TextField>();
    TextFormat f;
    f.size = size;
    f.color = colour;
    f.bold = bold;
    f.align = align;
    t->setFormat(f);
    t->setText(text);
    t->setBoxSize(width, size * 1.4);
    t->setX(x);
    t->setY(y);
    t->setMouseEnabled(false);
    return t;
}

// The small yellow "Ad" badge that marks advertising.
void drawBadge(Sprite& s, double x, double y, double h) {
    // The badge is 1.3 h wide with corners of h * 0.4, and its outline is h / 14 but never under
    // 1. For h 34 it is 44.2 by 34, with "Ad" text 20.4 high.
    auto& g = s.graphics();
    g.lineStyle(std::max(1.0, h / 14), kInk);
    g.beginFill(kBadge);
    g.drawRoundRect(x, y, h * 1.3, h, h * 0.4);
    g.endFill();
    g.lineStyle();
    s.addChild(label("Ad", x, y + h * 0.08, h * 1.3, h * 0.6, kInk, true, TextFormat::Align::Center));
}

// A banner card of w x h stage units with its top-left corner at the origin.
std::shared_ptr<Sprite> makeBannerCard(double w, double h) {
    auto card = DisplayObject::make<Sprite>();
    card->setName("ad_banner");
    auto& g = card->graphics();
    // The fill is the gradient begun in verticalGradient, closed by endFill after drawRect.
    // lineStyle() then clears the outline, so the pill is drawn without one.
    g.lineStyle(std::max(1.0, h / 25), kInk);
    verticalGradient(g, 0xffffff, 0xe9f4ff, 0, h);
    g.drawRect(0, 0, w, h);
    g.endFill();
    g.lineStyle();
    double pad = h * 0.15;
    drawBadge(*card, pad, pad, h * 0.34);
    // An "Open" pill on the right, as a real banner would show, and a line of text before it.
    double bw = std::min(w * 0.22, h * 1.6), bh = h * 0.5;
    double bx = w - pad - bw, by = (h - bh) / 2;
    g.beginFill(0x2f8fd6);
    g.drawRoundRect(bx, by, bw, bh, bh);
    g.endFill();
    card->addChild(label("Open", bx, by + bh * 0.5 - bh * 0.36, bw, bh * 0.5, 0xffffff, true, TextFormat::Align::Center));
    double textX = pad + h * 0.55, textSize = h * 0.26;
    card->addChild(label("Try a new game", textX, h * 0.5 - textSize * 0.7, bx - textX, textSize, kInk, true,
                         TextFormat::Align::Center));
    return card;
}

// The interstitial: a dimmed screen with a card and a close button in the card's corner.
std::shared_ptr<Sprite> makeInterstitial() {
    auto ad = DisplayObject::make<Sprite>();
    ad->setName("ad_interstitial");
    auto& g = ad->graphics();
    // The backdrop covers the whole 800 x 600 stage. The card is centred on it: 150 + 500 + 150
    // across and 110 + 380 + 110 down.
    g.beginFill(0x1c1530, 0.72);
    g.drawRect(0, 0, 800, 600);
    g.endFill();
    const double x = 150, y = 110, w = 500, h = 380;
    g.beginFill(0x000000, 0.25);
    g.drawRoundRect(x, y + 8, w, h, 36);
    g.endFill();
    g.lineStyle(4, kInk);
    verticalGradient(g, 0xfff6e0, 0xffd9ec, y, h);
    g.drawRoundRect(x, y, w, h, 36);
    g.endFill();
    g.lineStyle(3, kInk);
    g.beginFill(0xbfe6ff);
    // The picture panel's bottom edge, y + 250, is where the hills start and end. Their final
    // lineTo returns to the start so the fill closes.
    g.drawRoundRect(x + 40, y + 80, w - 80, 170, 24);
    g.endFill();
    // A little sun and hills: a picture where the advertised game would be shown.
    g.lineStyle(3, kInk);
    g.beginFill(0xffd23f);
    g.drawCircle(x + 120, y + 140, 28);
    g.endFill();
    g.beginFill(0x8fe36f);
    g.moveTo(x + 40, y + 250);
    g.curveTo(x + 150, y + 150, x + 260, y + 250);
    g.curveTo(x + 360, y + 170, x + w - 40, y + 250);
    g.lineTo(x + 40, y + 250);
    g.endFill();
    g.lineStyle();
    drawBadge(*ad, x + 24, y + 22, 34);
    ad->addChild(label("Advertisement", x + 80, y + 24, 300, 24, kInk, true));
    ad->addChild(label("A game you might like", x, y + 272, w, 30, kInk, true, TextFormat::Align::Center));
    ad->addChild(label("Tap to close", x, y + 320, w, 20, 0x7a6a8f, false, TextFormat::Align::Center));

    // Drawn around its own origin, then placed so its centre sits on the card's top-right corner
    // at (644, 116).
    auto close = DisplayObject::make<Sprite>();
    close->setName("ad_close");
    auto& c = close->graphics();
    c.lineStyle(3, kInk);
    c.beginFill(0xffffff);
    c.drawCircle(0, 0, 22);
    c.endFill();
    c.lineStyle(5, kInk);
    c.moveTo(-8, -8);
    c.lineTo(8, 8);
    c.moveTo(8, -8);
    c.lineTo(-8, 8);
    close->setX(x + w - 6);
    close->setY(y + 6);
    close->setButtonMode(true);
    ad->addChild(close);
    ad->setButtonMode(true);
    return ad;
}

}  // namespace

PixelSize pixelSize(BannerSize size) {
    return size == BannerSize::Leaderboard ? PixelSize{728, 90} : PixelSize{320, 50};
}

Rectangle bannerStageRect(BannerSize size, HorizontalAlign h, VerticalAlign v, double offsetX, double offsetY,
                          const Device& device) {
    // The longer side counts as across, whichever way the device reports it. If either side is 0
    // or less, down is too, and both fall back to 800 x 600.
    double across = std::max(device.screenResolutionX, device.screenResolutionY);
    double down = std::min(device.screenResolutionX, device.screenResolutionY);
    if (down <= 0) {
        across = 800;
        down = 600;
    }
    PixelSize px = pixelSize(size);
    // A banner never reaches past the screen.
    double w = std::min<double>(px.width, across), ht = std::min<double>(px.height, down);
    double x = h == HorizontalAlign::Left ? 0 : h == HorizontalAlign::Center ? (across - w) / 2 : across - w;
    double y = v == VerticalAlign::Top ? 0 : v == VerticalAlign::Middle ? (down - ht) / 2 : down - ht;
    // w never exceeds across, so each clamp's upper bound is never negative, as std::clamp
    // requires. The clamps keep the whole banner on screen whatever the offsets.
    x = std::clamp(x + offsetX, 0.0, across - w);
    y = std::clamp(y + offsetY, 0.0, down - ht);
    // Worked for a 1080 x 1920 report with a 320 x 50 banner, centred at the bottom: across 1920,
    // down 1080, x 800, y 1030. The scales are 0.4167 and 0.5556, giving (333.3, 572.2, 133.3,
    // 27.8).
    double sx = 800.0 / across, sy = 600.0 / down;  // exact fit of the stage to the screen
    return {x * sx, y * sy, w * sx, ht * sy};
}

AdsService::AdsService(Runtime& runtime, Device device, AdsOptions options)
    : runtime_(runtime), device_(device), options_(options), layer_(DisplayObject::make<Sprite>()) {
    layer_->setName("ads");
}

AdsService::~AdsService() {
    if (layer_->parent()) layer_->parent()->removeChild(layer_.get());
}

std::shared_ptr<AdsService> AdsService::install(Runtime& runtime, Device device, AdsOptions options) {
    auto service = std::make_shared<AdsService>(runtime, device, options);
    // The poller's lambda holds a shared pointer, and that copy is what keeps the service alive;
    // current() holds only a weak one.
    runtime.stage()->addChild(service->layer());
    runtime.addPoller([service] { service->keepOnTop(); });
    currentService() = service;
    return service;
}

std::shared_ptr<AdsService> AdsService::current() { return currentService().lock(); }

void AdsService::keepOnTop() {
    auto& stage = runtime_.stage();
    // A layer off the stage, or under another parent, is put back on it. One already there is
    // raised to the last index only when something went above it.
    if (layer_->parent() != stage.get())
        stage->addChild(layer_);
    else if (stage->getChildIndex(layer_.get()) != stage->numChildren() - 1)
        stage->setChildIndex(layer_.get(), stage->numChildren() - 1);
}

void AdsService::requireInit(const char* operation) const {
    if (!initialised_) throw std::logic_error(std::string("ads: ") + operation + " before init");
}

void AdsService::init(const std::string& iosId, const std::string& androidId) {
    (void)androidId;  // this device is not an Android one
    if (initialised_) throw std::logic_error("ads: init called twice");
    if (iosId.empty()) throw std::logic_error("ads: init without an identifier");
    initialised_ = true;
    iosId_ = iosId;
    runtime_.trace("ads: initialised with " + iosId);
}

void AdsService::fail(bool isInterstitial) {
    runtime_.trace(std::string("ads: failed to receive an ad (") + (isInterstitial ? "interstitial" : "banner") + ")");
    dispatchEvent(std::make_shared<AdEvent>(AdEvent::FAILED_TO_RECEIVE_AD, isInterstitial, "No fill"));
}

void AdsService::loadInterstitial(const std::string& id, bool showWhenLoaded) {
    requireInit("loadInterstitial");
    if (id.empty()) throw std::logic_error("ads: loadInterstitial without an identifier");
    ++interstitialRequests_;
    std::weak_ptr<AdsService> weak = std::static_pointer_cast<AdsService>(shared_from_this());
    // If the service is gone when the deferred step runs, the arrival is dropped.
    runtime_.post([weak, showWhenLoaded] {
        if (auto self = weak.lock()) self->interstitialArrived(showWhenLoaded);
    });
}

void AdsService::interstitialArrived(bool showWhenLoaded) {
    // Checked first, so with failEveryAd set an interstitial fails even when it would not have
    // been shown.
    if (options_.failEveryAd) {
        fail(true);
        return;
    }
    if (!showWhenLoaded || !options_.showInterstitials) {
        runtime_.trace("ads: interstitial received");
        return;
    }
    if (interstitial_) return;  // one is on the screen already
    interstitial_ = makeInterstitial();
    // Any tap on it closes it; everything under it stays out of reach until then.
    std::weak_ptr<AdsService> weak = std::static_pointer_cast<AdsService>(shared_from_this());
    // A strong pointer stored in the interstitial, which the service owns, would make the service
    // own itself.
    interstitial_->addEventListener(event_type::CLICK, EventListener::lambda(this, [weak](Event&) {
                                        if (auto self = weak.lock()) self->dismissInterstitial();
                                    }));
    layer_->addChild(interstitial_);
    runtime_.trace("ads: interstitial shown");
}

void AdsService::dismissInterstitial() {
    if (!interstitial_) return;
    // The local copy keeps the sprite alive through removeChild, including when this runs from
    // that sprite's own click listener.
    auto closing = interstitial_;
    interstitial_ = nullptr;
    layer_->removeChild(closing.get());
    runtime_.trace("ads: interstitial closed");
}

void AdsService::showBanner(BannerSize size, HorizontalAlign h, VerticalAlign v, double offsetX, double offsetY) {
    requireInit("showBanner");
    if (bannerRequested_) throw std::logic_error("ads: showBanner while a banner exists");
    bannerRequested_ = true;
    bannerVisible_ = true;
    bannerSize_ = size;
    bannerRect_ = bannerStageRect(size, h, v, offsetX, offsetY, device_);
    // The number travels with the deferred step. Destroying and showing again before the step runs
    // makes bannerRequest_ 2, so the step carrying 1 returns at once.
    uint64_t request = ++bannerRequest_;
    std::weak_ptr<AdsService> weak = std::static_pointer_cast<AdsService>(shared_from_this());
    runtime_.post([weak, request] {
        if (auto self = weak.lock()) self->bannerArrived(request);
    });
}

void AdsService::bannerArrived(uint64_t request) {
    if (!bannerRequested_ || request != bannerRequest_) return;  // destroyed before it arrived
    // A failed banner stays requested. hasBanner() stays true and showBanner() keeps throwing
    // until destroyBanner() is called.
    if (options_.failEveryAd) {
        fail(false);
        return;
    }
    banner_ = makeBannerCard(bannerRect_.width, bannerRect_.height);
    banner_->setX(bannerRect_.x);
    banner_->setY(bannerRect_.y);
    banner_->setVisible(bannerVisible_);
    layer_->addChildAt(banner_, 0);  // under an interstitial
    PixelSize px = pixelSize(bannerSize_);
    runtime_.trace("ads: banner " + std::to_string(px.width) + "x" + std::to_string(px.height) + " shown");
}

void AdsService::destroyBanner() {
    requireInit("destroyBanner");
    if (!bannerRequested_) throw std::logic_error("ads: destroyBanner without a banner");
    bannerRequested_ = false;
    if (banner_) layer_->removeChild(banner_.get());
    banner_ = nullptr;
    runtime_.trace("ads: banner destroyed");
}

void AdsService::setBannerVisibility(bool visible) {
    requireInit("setBannerVisibility");
    if (!bannerRequested_) throw std::logic_error("ads: setBannerVisibility without a banner");
    bannerVisible_ = visible;
    // Stored as well as applied, so a card that arrives later starts with this visibility.
    if (banner_) banner_->setVisible(visible);
}

bool AdsService::bannerShown() const { return banner_ && banner_->visible() && banner_->parent() == layer_.get(); }

}  // namespace platform::ads
