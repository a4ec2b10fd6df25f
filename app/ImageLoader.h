// One tile of the cross-promotion strip: loads its icon (a PNG) from the promotion server, shows
// it at its place inside the tile and, from then on, opens the game's store page on every press.
// A tile whose icon does not arrive, or is not a readable PNG, stays empty and cannot be pressed.
//
// An icon is decoded on the HTTP worker, never on a frame: refused from its header when a side
// exceeds kMaxIconSide, reduced to at most kKeptIconSide a side, and kept only while the strip's
// IconBudget has room for it. The frame only puts the finished bitmap on the tile.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/core/movie_clip.h"

// The decoded bytes that the icons of one strip may keep together. Taken from the HTTP worker.
class IconBudget {
public:
    explicit IconBudget(std::size_t limitBytes) : limit_(limitBytes) {}
    // Takes `bytes` if they fit in what is left.
    bool take(std::size_t bytes);
    std::size_t used() const { return used_; }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

class ImageLoader : public platform::MovieClip {
public:
    // Longest icon download taken.
    static constexpr std::size_t kMaxIconBytes = 1 << 20;
    // Largest icon side taken: far more than a 72-unit tile needs, and at most 1 MB decoded.
    static constexpr uint32_t kMaxIconSide = 512;
    // Side an icon is reduced to: twice its tile, sharp in a window up to twice the stage's size.
    static constexpr int kKeptIconSide = 144;

    // Makes the tile and starts loading the icon at `url`; the decoded icon is kept only if
    // `budget` (when given) has room for it.
    static std::shared_ptr<ImageLoader> create(double w, double h, double x, double y, const std::string& url,
                                               const std::string& code, std::shared_ptr<IconBudget> budget = nullptr);

    double w_img = 0, h_img = 0;
    double x_img = 0, y_img = 0;
    int32_t IsIos7 = 0;
    std::string CodeStr;

    // The work the HTTP worker does for one icon: its PNG decoded (refused when a side exceeds
    // kMaxIconSide), reduced to kKeptIconSide and counted against `budget` when one is given;
    // null with the reason in `error`.
    static std::shared_ptr<platform::BitmapData> decodeIcon(const std::string& png, IconBudget* budget,
                                                            std::string& error);

    // The store address of a game for the current settings (the iOS 7 form when IOS and ios7).
    static std::string storeUrl(const std::string& code, bool ios7);

    // The icon, decoded, arrived: shows it and makes the tile pressable.
    void completeHandler(std::shared_ptr<platform::BitmapData> icon);

private:
    void GoUrlFun(platform::MouseEvent& e);
};
