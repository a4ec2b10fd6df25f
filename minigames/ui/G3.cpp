/*
 * Runs the ring shell game as a chain of handlers. go_handler starts a shuffle animation, and its
 * RING_HIDE_COMPLETE event shows the closed boxes with the ring placed. click_handler opens one
 * box, and its OPEN_COMPLETE event scores the pick and brings back the go button. trysArr is
 * shuffled once per start_game and, through tryId, picks the variant of each try; tId holds where
 * the ring is between the two events.
 */
#include "minigames/ui/G3.h"

#include <string>
#include <utility>

#include "minigames/button_effect.h"
#include "minigames/fla/RingClips.h"
#include "minigames/register.h"
#include "platform/core/runtime.h"

namespace ui {

namespace et = platform::event_type;
using events::RingEvent;
using platform::EventListener;
using platform::MovieClip;

void G3::bindChildren() {
    BaseGame::bindChildren();
    bind(btns_mc, "btns_mc");
    bind(wrong_mc, "wrong_mc");
    bind(go_mc, "go_mc");
    bind(p1, "p1");
    bind(p2, "p2");
    bind(right_mc, "right_mc");
    bind(round_mc, "round_mc");
    bind(start_mc, "start_mc");
}

std::shared_ptr<MovieClip> G3::box(int k) const { return btns_mc->child<MovieClip>("t" + std::to_string(k)); }

void G3::init_ui() {
    BaseGame::init_ui();
    // Both ring events are heard on the task clip; the connections stay in ringListeners_ until
    // destroy.
    for (const char* type : {RingEvent::RING_HIDE_COMPLETE, RingEvent::OPEN_COMPLETE})
        ringListeners_.push_back(connect(type, EventListener::method(this, &G3::ring_event_handler)));
    for (const auto& clip : {p1, p2, btns_mc, wrong_mc, right_mc}) clip->setVisible(false);
    round_mc->gotoAndStop(1);
    for (int k = 1; k <= 3; ++k) {
        auto b = box(k);
        b->addEventListener(et::CLICK, EventListener::method(this, &G3::click_handler));
        minigames::applyButtonEffect(b);
    }
    go_mc->addEventListener(et::CLICK, EventListener::method(this, &G3::go_handler));
    minigames::applyButtonEffect(go_mc);
}

void G3::start_game() {
    BaseGame::start_game();
    right = 0;
    trysArr = {1, 2, 3, 4, 5, 6};
    // Fisher-Yates: every order equally likely. (Sorting with a comparison that answers at
    // random breaks the sort's preconditions.)
    for (int i = 5; i > 0; --i) {
        // With mathRandom in [0,1), j lies in 0..i.
        int j = static_cast<int>(platform::mathRandom() * (i + 1));
        std::swap(trysArr[i], trysArr[j]);
    }
    tryId = 0;
}

void G3::go_handler(platform::MouseEvent&) {
    for (const auto& clip : {btns_mc, right_mc, wrong_mc, start_mc, go_mc}) clip->setVisible(false);
    for (int k = 1; k <= 3; ++k) box(k)->gotoAndStop(1);
    // The modulo makes the seventh try reuse the first variant.
    int v = trysArr[tryId % 6];
    ++tryId;
    // Variants 1..3 play on p1 and variants 4..6 on p2, each at segment 1..3: v=5 gives n=2 and
    // c=2, so p2 plays "t2"; v=3 gives p1 at "t3".
    int n = (v + 2) / 3;
    int c = v % 3;
    if (c == 0) c = 3;
    p1->setVisible(false);
    p2->setVisible(false);
    auto shuffle = n == 1 ? p1 : p2;
    shuffle->setVisible(true);
    shuffle->gotoAndPlay("t" + std::to_string(c));
}

void G3::ring_event_handler(RingEvent& e) {
    if (e.type() == RingEvent::RING_HIDE_COMPLETE) {
        // The event's ring id names the box the ring ended in; it is kept to judge the pick.
        tId = e.ringId;
        btns_mc->setVisible(true);
        btns_mc->setMouseChildren(true);
        p1->gotoAndStop(1);
        p2->gotoAndStop(1);
        p2->setVisible(false);
        p1->setVisible(false);
        // Only box tId shows its ring clip.
        for (int k = 1; k <= 3; ++k)
            if (auto ring = box(k)->child<MovieClip>("ring_mc")) ring->setVisible(k == tId);
    } else if (e.type() == RingEvent::OPEN_COMPLETE) {
        if (e.ringId == tId) {
            ++right;
            round_mc->nextFrame();
            right_mc->setVisible(true);
            // The third right pick completes the task and returns before the go button reappears.
            if (right > 2) {
                complete();
                return;
            }
        } else {
            wrong_mc->setVisible(true);
        }
        go_mc->setVisible(true);
    }
}

void G3::click_handler(platform::MouseEvent& e) {
    // Boxes answer only while the player is choosing: not during a shuffle (the boxes are
    // hidden) and not once a box has been opened.
    if (!btns_mc->visible() || !btns_mc->mouseChildren()) return;
    auto* tapped = dynamic_cast<MovieClip*>(e.currentTarget());
    if (!tapped) return;
    // Frame 2 starts the box's opening. Turning off mouse children makes the guard above reject
    // further taps until the next RING_HIDE_COMPLETE turns them back on.
    tapped->gotoAndPlay(2);
    btns_mc->setMouseChildren(false);
}

void G3::destroy() {
    BaseGame::destroy();
    ringListeners_.clear();
}

}  // namespace ui

namespace minigames {

void registerG3(platform::ClassRegistry& classes) {
    classes.add<ui::G3>("ui::G3",
                        {"done_mc", "exit_mc", "btns_mc", "btns_mc.t1.ring_mc", "btns_mc.t2.ring_mc",
                         "btns_mc.t3.ring_mc", "p1", "p2", "go_mc", "start_mc", "right_mc", "wrong_mc", "round_mc"});
    // The ring clip classes are registered together with the task.
    _fla::registerRingClips(classes);
}

}  // namespace minigames
