#include "app/ImageLoader.h"

#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"
#include "platform/services/url.h"

std::shared_ptr<ImageLoader> ImageLoader::create(double w, double h, double x, double y, const std::string& url,
                                                 const std::string& code) {
    auto tile = platform::DisplayObject::make<ImageLoader>();
    tile->IsIos7 = app::Settings::current().os.find("OS 7") != std::string::npos ? 1 : 0;
    tile->w_img = w;
    tile->h_img = h;
    tile->x_img = x;
    tile->y_img = y;
    tile->CodeStr = code;
    auto http = platform::http::HttpClient::current();
    if (!http) {
        platform::trace("Unable to load URL: no HTTP service");
        return tile;
    }
    std::weak_ptr<ImageLoader> weak = tile;
    platform::http::RequestOptions options;
    options.maxBytes = kMaxIconBytes;
    http->get(
        url,
        [weak, url](const platform::http::Response& r) {
            auto self = weak.lock();
            if (!self) return;
            if (!r.ok) {
                platform::trace("icon not loaded: " + url + ": " + r.error);
                return;
            }
            self->completeHandler(r.body);
        },
        options);
    return tile;
}

std::string ImageLoader::storeUrl(const std::string& code, bool ios7) {
    const auto& settings = app::Settings::current();
    const std::string encoded = platform::http::percentEncode(code);
    if (gameconfig::OsType != "IOS") return "market://details?id=" + encoded;
    if (ios7) return "itms-apps://" + settings.storeHost + "/app/id" + encoded;
    return "itms-apps://" + settings.storeHost2 + "/WebObjects/MZStore.woa/wa/viewSoftware?id=" + encoded;
}

void ImageLoader::completeHandler(const std::string& bytes) {
    // Anything but a readable PNG of sane size leaves the tile empty and not pressable.
    auto data = platform::BitmapData::fromPng(bytes);
    if (!data) {
        platform::trace("icon is not a readable PNG: " + CodeStr);
        return;
    }
    auto icon = platform::DisplayObject::make<platform::Bitmap>(data);
    icon->setSmoothing(true);
    icon->setX(x_img);
    icon->setY(y_img);
    icon->setWidth(w_img);
    icon->setHeight(h_img);
    addChild(icon);
    addEventListener(platform::event_type::MOUSE_DOWN, platform::EventListener::method(this, &ImageLoader::GoUrlFun));
}

void ImageLoader::GoUrlFun(platform::MouseEvent&) { platform::navigateToURL(storeUrl(CodeStr, IsIos7 == 1), "_blank"); }
