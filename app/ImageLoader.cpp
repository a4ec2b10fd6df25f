/*
 * Downloads a promotion icon, decodes and shrinks it on the HTTP worker, and shows it on the main
 * thread. create starts the request; on the worker decodeIcon decodes the PNG, shrinks it with
 * reducedTo and charges IconBudget, leaving the bitmap in a shared slot. The response callback
 * hands that bitmap to completeHandler, which adds the Bitmap and only then listens for presses
 * that open storeUrl.
 */
#include "app/ImageLoader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"
#include "platform/services/url.h"

namespace {

// The image scaled down so that neither side exceeds `side` (kept as it is when it fits).
std::shared_ptr<platform::BitmapData> reducedTo(std::shared_ptr<platform::BitmapData> image, int side) {
    const int w = image->width(), h = image->height();
    if (w <= side && h <= side) return image;
    // The longer side sets the scale: a 512x256 icon reduced to 144 gets scale 0.28125, giving
    // 144x72.
    const double scale = static_cast<double>(side) / std::max(w, h);
    // max(1) keeps a very thin image from rounding to a zero-pixel side, e.g. 512x1 gives 144x1
    // rather than 144x0.
    const int rw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int rh = std::max(1, static_cast<int>(std::lround(h * scale)));
    cairo_surface_t* reduced = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
    cairo_t* cr = cairo_create(reduced);
    // Each axis is scaled by its own ratio, not by `scale`, so the source fills the rounded
    // surface exactly.
    cairo_scale(cr, static_cast<double>(rw) / w, static_cast<double>(rh) / h);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo reports a failed surface through its status rather than a null pointer, so the check
    // comes after drawing; null here reads to decodeIcon as an unreadable PNG.
    if (cairo_surface_status(reduced) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(reduced);
        return nullptr;
    }
    return std::make_shared<platform::BitmapData>(reduced);
}

}  // namespace

std::shared_ptr<platform::BitmapData> ImageLoader::decodeIcon(const std::string& png, IconBudget* budget,
                                                             std::string& error) {
    // A null from fromPng or from the reduction ends in the single error below.
    auto image = platform::BitmapData::fromPng(png, kMaxIconSide);
    if (image) image = reducedTo(std::move(image), kKeptIconSide);
    if (!image) {
        error = "not a readable PNG of at most " + std::to_string(kMaxIconSide) + " px a side";
        return nullptr;
    }
    // Charged at four bytes a pixel (ARGB32) of the reduced image, e.g. 144x144 takes 82,944
    // bytes.
    const auto bytes = static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()) * 4;
    if (budget && !budget->take(bytes)) {
        error = "no room left in the icons' memory budget";
        return nullptr;
    }
    return image;
}

bool IconBudget::take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
        // Written as bytes > limit - used so the check cannot overflow; used only grows while it
        // stays within limit, so the subtraction cannot wrap.
        if (bytes > limit_ - used) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

std::shared_ptr<ImageLoader> ImageLoader::create(double w, double h, double x, double y, const std::string& url,
                                                 const std::string& code, std::shared_ptr<IconBudget> budget) {
    auto tile = platform::DisplayObject::make<ImageLoader>();
    // Any OS string containing "OS 7" selects the iOS 7 store address when the tile is pressed.
    tile->IsIos7 = app::Settings::current().os.find("OS 7") != std::string::npos ? 1 : 0;
    tile->w_img = w;
    tile->h_img = h;
    tile->x_img = x;
    tile->y_img = y;
    tile->CodeStr = code;
    auto http = platform::http::HttpClient::current();
    // Without an HTTP service the tile stays empty and never becomes pressable.
    if (!http) {
        platform::trace("Unable to load URL: no HTTP service");
        return tile;
    }
    // The worker decodes into `decoded`; the callback, on the main thread, takes it from there.
    auto decoded = std::make_shared<std::shared_ptr<platform::BitmapData>>();
    platform::http::RequestOptions options;
    options.maxBytes = kMaxIconBytes;
    // The body is cleared once decoded so the PNG bytes are not carried on; ok is false when
    // decoding or the budget refused, with the reason already in r.error.
    options.onWorker = [decoded, budget](platform::http::Response& r) {
        *decoded = decodeIcon(r.body, budget.get(), r.error);
        r.ok = *decoded != nullptr;
        r.body.clear();
    };
    // A weak reference lets the tile go away before the response arrives; the callback then does
    // nothing.
    std::weak_ptr<ImageLoader> weak = tile;
    http->get(
        url,
        [weak, url, decoded](const platform::http::Response& r) {
            auto self = weak.lock();
            if (!self) return;
            if (!r.ok) {
                platform::trace("icon not loaded: " + url + ": " + r.error);
                return;
            }
            // Moving out of the shared slot leaves the callback's captured slot empty.
            self->completeHandler(std::move(*decoded));
        },
        std::move(options));
    return tile;
}

std::string ImageLoader::storeUrl(const std::string& code, bool ios7) {
    const auto& settings = app::Settings::current();
    const std::string encoded = platform::http::percentEncode(code);
    // Every OS type other than IOS gets the Android store address; the code is percent-encoded
    // first.
    if (gameconfig::OsType != "IOS") return "market://details?id=" + encoded;
    if (ios7) return "itms-apps://" + settings.storeHost + "/app/id" + encoded;
    return "itms-apps://" + settings.storeHost2 + "/WebObjects/MZStore.woa/wa/viewSoftware?id=" + encoded;
}

void ImageLoader::completeHandler(std::shared_ptr<platform::BitmapData> data) {
    auto icon = platform::DisplayObject::make<platform::Bitmap>(std::move(data));
    icon->setSmoothing(true);
    icon->setX(x_img);
    icon->setY(y_img);
    icon->setWidth(w_img);
    icon->setHeight(h_img);
    addChild(icon);
    // The press listener is added only here, so a tile whose icon never arrived cannot be pressed.
    addEventListener(platform::event_type::MOUSE_DOWN, platform::EventListener::method(this, &ImageLoader::GoUrlFun));
}

void ImageLoader::GoUrlFun(platform::MouseEvent&) { platform::navigateToURL(storeUrl(CodeStr, IsIos7 == 1), "_blank"); }
