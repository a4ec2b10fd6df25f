// The document class: the main timeline. It carries the start-up order, the main timeline's frame
// scripts and the screen changes.
//
// Start-up: exact-fit scale mode; the ads start (startAds); the cross-promotion panel is made
// (makePromotionPanel); frame scripts of frames 1, 3, 4, 5, 6 and 7; then init (at once when on
// the stage). A screen change: a bubbling "scene changed" event reaches scene_changed_handler,
// which jumps to the label and then sends "tween_middle" and "tween_complete" through the hub.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/events/SceneChangedEvent.h"
#include "platform/core/movie_clip.h"

namespace apps {

class MainApp : public platform::MovieClip {
public:
    // What the start-up does for the ads and the cross-promotion panel, and what frame 7 does
    // for the interstitial. Empty hooks do nothing.
    struct Services {
        std::function<void()> startAds;
        std::function<std::shared_ptr<platform::DisplayObject>(double w, double h)> makePromotionPanel;
        std::function<void()> showInterstitial;
    };
    static Services& services();

    std::shared_ptr<platform::MovieClip> music_mc;
    // Set to 1 by the intro; read by the logo clip.
    platform::Value a;
    std::string nextLabel;
    std::shared_ptr<platform::DisplayObject> moreimage;

    void bindChildren() override;
    void onConstruct() override;

    platform::Value get(std::string_view name) const override;
    void set(std::string_view name, const platform::Value& value) override;

private:
    void init();
    void scene_changed_handler(events::SceneChangedEvent& e);
    void tween_middle();
    void tween_over();
    void frame1();
    void frame3();
    void frame4();
    void frame5();
    void frame6();
    void frame7();
};

}  // namespace apps
