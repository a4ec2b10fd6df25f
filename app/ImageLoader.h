// One tile of the cross-promotion strip: loads its icon (a PNG) from the promotion server, shows
// it at its place inside the tile and, from then on, opens the game's store page on every press.
// A tile whose icon does not arrive, or is not a readable PNG, stays empty and cannot be pressed.
#pragma once

#include <memory>
#include <string>

#include "platform/core/display.h"

class ImageLoader : public platform::MovieClip {
public:
    // Longest icon download taken.
    static constexpr std::size_t kMaxIconBytes = 1 << 20;

    // Makes the tile and starts loading the icon at `url`.
    static std::shared_ptr<ImageLoader> create(double w, double h, double x, double y, const std::string& url,
                                               const std::string& code);

    double w_img = 0, h_img = 0;
    double x_img = 0, y_img = 0;
    int32_t IsIos7 = 0;
    std::string CodeStr;

    // The store address of a game for the current settings (the iOS 7 form when IOS and ios7).
    static std::string storeUrl(const std::string& code, bool ios7);

    // The icon's bytes arrived.
    void completeHandler(const std::string& bytes);

private:
    void GoUrlFun(platform::MouseEvent& e);
};
