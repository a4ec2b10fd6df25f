/*
 * Runs one round of the game. Once the page is on the stage, init wires the buttons and the page's
 * own events, and the hub's tween notice starts the clock and the per-frame tick. Each tick first
 * steps the knock cycle (idle, alert, open door) and then the clock. All stamps are getTimer
 * milliseconds, and a pause shifts the running stamp and adds to pauseTime, so paused time counts
 * toward neither. TaskComplete and GameExit events heard on the page mark the open task done and
 * close its panel. Every end goes through endRound, which acts once and drops the round's
 * listeners before asking for the next scene.
 */
#include "app/ui/UIGamePage.h"

#include <limits>

#include "app/com/brunnik/utils/getRandInt.h"
#include "app/data/GameData.h"
#include "app/events/SceneChangedEvent.h"
#include "app/gameconfig.h"
#include "app/ui/bounce.h"
#include "platform/core/runtime.h"

namespace ui {

using data::GameData;
using platform::EventListener;
namespace et = platform::event_type;

namespace {
constexpr const char* TASK_COMPLETE = "TaskComplete";
constexpr const char* GAME_EXIT = "GameExit";
// The panel frame with no task open; frames 1 to 8 are the tasks, numbered like the p and r
// buttons.
constexpr int PANEL_EMPTY = 9;

// getTimer's milliseconds as int32_t, the type of every stamp.
int32_t now() { return platform::toInt32(static_cast<double>(platform::getTimer())); }

utils::Observers::Record hubRecord(UIGamePage& page) { return utils::Observers::makeRecord(page.shared_from_this(), "tween_handler"); }
}  // namespace

void UIGamePage::bindChildren() {
    bind(knock_sd_mc, "knock_sd_mc");
    bind(btns_mc, "btns_mc");
    bind(main_mc, "main_mc");
    bind(pause_mc, "pause_mc");
    bind(panel_mc, "panel_mc");
    bind(door_mc, "door_mc");
    bind(clock_mc, "clock_mc");
    bind(pausePanel_mc, "pausePanel_mc");
    bind(head_mc, "head_mc");
    bind(knock_mc, "knock_mc");
    // resume_mc sits inside the pause panel, so it is looked up there; without the panel it stays
    // null.
    if (pausePanel_mc) resume_mc = pausePanel_mc->child<platform::InteractiveObject>("resume_mc");
}

void UIGamePage::onConstruct() {
    // Index n holds task n's expected length in ms; item_handler uses it to push the knock back.
    taskTimes = {0, 4500, 16000, 5000, 8500, 30000, 7500, 4000, 20000};
    platform::whenOnStage(*this, [this] { init(); });
}

platform::Value UIGamePage::get(std::string_view name) const {
    if (name == "tween_handler") {
        auto* self = const_cast<UIGamePage*>(this);
        return platform::Function::make([self](const platform::Value&, std::span<const platform::Value> args) {
            self->tween_handler(args.size() > 0 ? args[0].toString() : "", args.size() > 1 ? args[1] : platform::Value());
            return platform::Value();
        });
    }
    return MovieClip::get(name);
}

void UIGamePage::init() {
    // Neither clock nor knock runs until the hub reports TWEEN_COMPLETE.
    GameData::tweenObserver->addListener(GameData::TWEEN_COMPLETE, hubRecord(*this));
    roundListeners_.push_back(main_mc->connect(et::CLICK, EventListener::method(this, &UIGamePage::main_handler)));
    roundListeners_.push_back(pause_mc->connect(et::CLICK, EventListener::method(this, &UIGamePage::pause_handler)));
    pausePanel_mc->setVisible(false);
    resume_mc->setY(resume_mc->y() + static_cast<double>(gameconfig::Ad_y));
    roundListeners_.push_back(resume_mc->connect(et::CLICK, EventListener::method(this, &UIGamePage::resume_handler)));
    attachBounce(resume_mc);
    attachBounce(main_mc);
    attachBounce(pause_mc);
    roundListeners_.push_back(connect(GAME_EXIT, EventListener::method(this, &UIGamePage::game_exit_handler)));
    roundListeners_.push_back(connect(TASK_COMPLETE, EventListener::method(this, &UIGamePage::task_complete_handler)));
    init_game_data();
    init_game_ui();
}

void UIGamePage::init_game_data() {
    finished = 0;
    pauseTime = 0;
}

void UIGamePage::init_game_ui() {
    head_mc->gotoAndStop(1);
    knock_mc->setVisible(false);
    door_mc->gotoAndStop(1);
    panel_mc->gotoAndStop(PANEL_EMPTY);
    // The r<i> marks of finished tasks start hidden. The p<i> buttons are joined with
    // addEventListener rather than kept in roundListeners_, so clear_events does not remove them.
    for (int i = 1; i <= 8; ++i) {
        btns_mc->getChildByName("r" + std::to_string(i))->setVisible(false);
        auto button = btn("p" + std::to_string(i));
        button->addEventListener(et::CLICK, EventListener::method(this, &UIGamePage::item_handler));
        attachBounce(button);
    }
}

std::shared_ptr<platform::InteractiveObject> UIGamePage::btn(const std::string& name) const {
    return btns_mc->child<platform::InteractiveObject>(name);
}

void UIGamePage::tween_handler(const std::string&, const platform::Value&) {
    // Removed first, so a second notice does not restart the round.
    GameData::tweenObserver->removeListener(GameData::TWEEN_COMPLETE, hubRecord(*this));
    start_game();
}

void UIGamePage::start_game() {
    timeStamp = now();
    pauseTime = 0;
    bfStatus = GameData::BF_STATUS_IDLE;
    isAdjust = false;
    nextAlertTime = com::brunnik::utils::getRandInt(8000, 10000);
    nextAlertStamp = now();
    isPause = false;
    status = GameData::STATUS_IDLE;
    // The tick runs from here on and goes with the other round listeners.
    roundListeners_.push_back(connect(et::ENTER_FRAME, EventListener::method(this, &UIGamePage::tick)));
}

void UIGamePage::tick(platform::Event&) {
    // While paused nothing moves; resume shifts the stamps instead.
    if (isPause || ended_) return;
    update_bf();
    if (ended_) return;  // the door has ended the round: no clock step on this tick
    update_time();
}

// One step of the knock cycle, each state timed from its own stamp. For example, with
// nextAlertStamp 1000 and nextAlertTime 9000, the knock starts on the first tick at or after 10000
// ms, and the door opens ALERT_TIME later.
void UIGamePage::update_bf() {
    const double t = static_cast<double>(platform::getTimer());
    switch (bfStatus) {
    case GameData::BF_STATUS_IDLE:
        if (t - nextAlertStamp >= nextAlertTime) {
            bfStatus = GameData::BF_STATUS_ALERT;
            alertStamp = now();
            knock_mc->setVisible(true);
            knock_sd_mc->gotoAndStop(2);
        }
        break;
    case GameData::BF_STATUS_ALERT:
        if (t - alertStamp >= GameData::ALERT_TIME) {
            bfStatus = GameData::BF_STATUS_SHOW;
            bfShowStamp = now();
            knock_mc->setVisible(false);
            knock_sd_mc->gotoAndStop(1);
            door_mc->gotoAndStop(2);
        }
        break;
    case GameData::BF_STATUS_SHOW:
        if (t - bfShowStamp >= GameData::BF_SHOW_TIME) {
            bfStatus = GameData::BF_STATUS_IDLE;
            nextAlertStamp = now();
            nextAlertTime = com::brunnik::utils::getRandInt(15000, 18000);
            isAdjust = false;
            door_mc->gotoAndStop(1);
        }
        break;
    }
    // Checked on every tick of the open door, so opening a task while the door is open also loses.
    if (bfStatus == GameData::BF_STATUS_SHOW && status == GameData::STATUS_GAMING) lost();
}

void UIGamePage::update_time() {
    // Round time less paused time: 120000 ms since the start with 20000 ms paused gives 100000.
    // The hand turns elapsed/GAME_TIME of a full turn.
    const int32_t elapsed = platform::toInt32(static_cast<double>(platform::getTimer()) - timeStamp - pauseTime);
    clock_mc->getChildByName("m_mc")->setRotation(static_cast<double>(elapsed) / GameData::GAME_TIME * 360);
    if (elapsed >= static_cast<int32_t>(GameData::GAME_TIME)) lost();
}

void UIGamePage::item_handler(platform::MouseEvent& e) {
    auto* button = dynamic_cast<platform::DisplayObject*>(e.currentTarget());
    // The task number comes from the button's name: "p3" gives 3, which is also the panel frame.
    const int n = platform::toInt32(platform::stringToNumber(button->name().substr(1)));
    panel_mc->gotoAndStop(n);
    btns_mc->setVisible(false);
    status = GameData::STATUS_GAMING;
    // The knock waits for a long task, at most once per wait and only by chance.
    if (!isAdjust && bfStatus == GameData::BF_STATUS_IDLE) {
        isAdjust = true;
        if (platform::mathRandom() > 0.5) {
            // Only if task n would outlast the wait left does the knock move to 1 s after the
            // task's expected end. With nextAlertTime 9000 and 4000 ms waited, 5000 ms are left,
            // so task 2 (16000) sets nextAlertTime to 4000 + 16000 + 1000 = 21000.
            const double t = taskTimes[n];
            const double waited = static_cast<double>(platform::getTimer()) - nextAlertStamp;
            if (t > nextAlertTime - waited) nextAlertTime = platform::toInt32(waited + t + 1000);
        }
    }
}

void UIGamePage::task_complete_handler(platform::Event&) {
    finished += 1;
    // The finished task is the panel's current frame, so the completion must arrive while the
    // panel still shows it, before GameExit empties it.
    const int k = panel_mc->currentFrame();
    btns_mc->getChildByName("r" + std::to_string(k))->setVisible(true);
    btn("p" + std::to_string(k))->setMouseEnabled(false);
    if (k == 5) head_mc->gotoAndStop(2);
}

void UIGamePage::game_exit_handler(platform::Event&) {
    panel_mc->gotoAndStop(PANEL_EMPTY);
    status = GameData::STATUS_IDLE;
    // A finished task's button no longer takes the mouse, so it cannot be opened again; otherwise
    // the task buttons come back.
    if (finished >= 8)
        win();
    else
        btns_mc->setVisible(true);
}

void UIGamePage::pause_handler(platform::MouseEvent&) {
    isPause = true;
    pauseStamp = now();
    pausePanel_mc->setVisible(true);
    holdPointerWhilePaused(true);
}

void UIGamePage::resume_handler(platform::MouseEvent&) {
    isPause = false;
    // The pause's length is added to every clock the round runs on; see update_pause.
    update_pause(platform::toInt32(static_cast<double>(platform::getTimer()) - pauseStamp));
    pausePanel_mc->setVisible(false);
    holdPointerWhilePaused(false);
}

// Nothing is played while paused: some tasks listen on the stage itself (spray, brushing), so the
// pause panel alone does not keep a finger from them. Presses, moves and releases end at the
// stage: in its capture phase when they are aimed at an object, first of all in its own turn
// when aimed at the stage. Clicks are made by the runtime from the press and the release, so
// the resume and home buttons still hear theirs.
void UIGamePage::paused_pointer_handler(platform::MouseEvent& e) { e.stopImmediatePropagation(); }

// Turned on, the hold adds six listeners: press, move and release, each in the capture phase and
// in the stage's own turn, at the highest priority. Turned off, or with no stage, the hold is
// dropped.
void UIGamePage::holdPointerWhilePaused(bool on) {
    auto* s = stage();
    if (!on || !s) {
        pauseHold_.clear();
        return;
    }
    const auto listener = EventListener::method(this, &UIGamePage::paused_pointer_handler);
    for (const char* type : {et::MOUSE_DOWN, et::MOUSE_MOVE, et::MOUSE_UP})
        for (bool capture : {true, false})
            pauseHold_.push_back(s->connect(type, listener, capture, std::numeric_limits<int>::max()));
}

// Only the running knock state's stamp moves, so that state keeps the time it had left: alertStamp
// 50000 after a 2000 ms pause becomes 52000.
void UIGamePage::update_pause(int32_t n) {
    pauseTime += n;
    switch (bfStatus) {
    case GameData::BF_STATUS_IDLE: nextAlertStamp += n; break;
    case GameData::BF_STATUS_ALERT: alertStamp += n; break;
    case GameData::BF_STATUS_SHOW: bfShowStamp += n; break;
    }
}

// Home also ends the round, asking for the start screen.
void UIGamePage::main_handler(platform::MouseEvent&) { endRound("start"); }

void UIGamePage::win() { endRound("win"); }

void UIGamePage::lost() { endRound("lost"); }

// A round ends once; the screen change happens inside the dispatch.
void UIGamePage::endRound(const char* label) {
    // Whichever comes first of the door, the clock, eight tasks or home decides the scene; later
    // calls do nothing.
    if (ended_) return;
    ended_ = true;
    // Listeners are dropped before the dispatch, since the scene change runs inside it.
    clear_events();
    dispatchEvent(std::make_shared<events::SceneChangedEvent>(events::SceneChangedEvent::SCENE_CHANGED, label));
}

void UIGamePage::clear_events() {
    holdPointerWhilePaused(false);
    // The knock clip goes back to frame 1, the frame it shows when no knock is on, and is taken
    // off the page.
    knock_sd_mc->gotoAndStop(1);
    removeChild(knock_sd_mc.get());
    // Disconnects the tick, the round's button listeners and the page's own event listeners
    // together.
    roundListeners_.clear();
}

}  // namespace ui
