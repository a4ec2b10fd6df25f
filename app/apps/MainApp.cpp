/*
 * Runs the main timeline: onConstruct calls the start-up hooks in Services, registers the frame
 * scripts and, once on the stage, listens for scene changes. A change jumps to its label, then
 * sends TWEEN_MIDDLE and TWEEN_COMPLETE in that order through GameData's tween observer. Frame 3
 * adds the promotion panel, frames 4 and 5 remove it, and frame 7 asks for an interstitial.
 */
#include "app/apps/MainApp.h"

#include "app/data/GameData.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

namespace apps {

using platform::EventListener;

MainApp::Services& MainApp::services() {
    static Services s;
    return s;
}

namespace {
// Resetting process state replaces every hook with an empty one, so a later start-up does nothing
// until they are set again.
const platform::ProcessStateReset kNoServices{platform::ResetOrder::StaticState, [] { MainApp::services() = {}; }};
}  // namespace

void MainApp::bindChildren() { bind(music_mc, "music_mc"); }

void MainApp::onConstruct() {
    a = platform::Value();
    if (stage()) stage()->scaleMode = "exactFit";
    if (services().startAds) services().startAds();
    if (services().makePromotionPanel) moreimage = services().makePromotionPanel(800, 600);
    // Frame indices here are zero-based: index 0 is frame 1, index 2 is frame 3, and frame 2 gets
    // no script.
    addFrameScript(0, [this] { frame1(); });
    addFrameScript(2, [this] { frame3(); });
    addFrameScript(3, [this] { frame4(); });
    addFrameScript(4, [this] { frame5(); });
    addFrameScript(5, [this] { frame6(); });
    addFrameScript(6, [this] { frame7(); });
    platform::whenOnStage(*this, [this] { init(); });
}

void MainApp::init() {
    addEventListener(events::SceneChangedEvent::SCENE_CHANGED, EventListener::method(this, &MainApp::scene_changed_handler));
}

void MainApp::scene_changed_handler(events::SceneChangedEvent& e) {
    nextLabel = e.label;
    tween_middle();
}

void MainApp::tween_middle() {
    gotoAndStop(nextLabel);
    data::GameData::tweenObserver->sendNotify(data::GameData::TWEEN_MIDDLE, platform::Record::make());
    tween_over();
}

void MainApp::tween_over() {
    data::GameData::tweenObserver->sendNotify(data::GameData::TWEEN_COMPLETE, platform::Record::make());
}

void MainApp::frame1() {
    // Jumps on to frame 3, whose script adds the panel and stops there.
    stop();
    gotoAndPlay(3);
}

void MainApp::frame3() {
    if (moreimage) addChild(moreimage);
    stop();
}

void MainApp::frame4() {
    // Checking the parent keeps a panel that was never added, or already removed, from being
    // removed again.
    if (moreimage && moreimage->parent()) removeChild(moreimage.get());
    stop();
}

void MainApp::frame5() { frame4(); }

void MainApp::frame6() { stop(); }

void MainApp::frame7() {
    stop();
    if (services().showInterstitial) services().showInterstitial();
}

// Exposes a and nextLabel to lookups by name; any other name goes to MovieClip.
platform::Value MainApp::get(std::string_view name) const {
    if (name == "a") return a;
    if (name == "nextLabel") return nextLabel;
    return MovieClip::get(name);
}

void MainApp::set(std::string_view name, const platform::Value& value) {
    if (name == "a") a = value;
    else MovieClip::set(name, value);
}

}  // namespace apps
