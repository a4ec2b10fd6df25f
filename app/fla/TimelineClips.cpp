/*
 * Attaches frame scripts to timeline symbols. The preloader stops the root, polls loading on each
 * entered frame from frame 2, then plays itself and mc. On frames 89 and 91 it sets the root's
 * `a`, which the studio logo reads on its first frame to choose between playing and stopping. At
 * frame 265 it stops and lets the root play. Registration maps symbol class names to classes, and
 * several names share StopOnFirstFrame.
 */
#include "app/fla/TimelineClips.h"

#include <cmath>

#include "platform/core/runtime.h"

namespace _fla {

using platform::EventListener;

namespace {
// Null when there is no root or the root is not a movie clip; callers then skip the step.
platform::MovieClip* rootClip(const platform::DisplayObject& obj) { return dynamic_cast<platform::MovieClip*>(obj.root()); }
}  // namespace

void _preloaderandintro_1::bindChildren() {
    bind(bar, "bar");
    bind(a, "a");
    bind(mc, "mc");
}

void _preloaderandintro_1::onConstruct() {
    // Indices are zero-based: 0 is frame 1, 88 is frame 89, 90 is frame 91 and 264 is frame 265.
    addFrameScript(0, [this] { frame1(); });
    addFrameScript(1, [this] { frame2(); });
    addFrameScript(88, [this] { frame89(); });
    addFrameScript(90, [this] { frame89(); });
    addFrameScript(264, [this] { frame265(); });
}

void _preloaderandintro_1::frame1() {
    if (auto* r = rootClip(*this)) r->stop();
}

void _preloaderandintro_1::frame2() {
    // Frame 2 comes round again until the movie is loaded: the same listener, kept.
    loadingListener_ =
        connect(platform::event_type::ENTER_FRAME, EventListener::method(this, &_preloaderandintro_1::loadingfile1));
}

void _preloaderandintro_1::loadingfile1(platform::Event&) {
    const auto& info = platform::Runtime::current().loaderInfo();
    // Rounded to the nearest whole percent: 995 of 1000 bytes gives floor(99.5 + 0.5) = 100, so
    // loading counts as finished from 99.5% up.
    double percent = std::floor(static_cast<double>(info.bytesLoaded) / info.bytesTotal * 100 + 0.5);
    if (percent == 100) {
        // The connection is dropped first, so polling stops before the timelines move on.
        loadingListener_.reset();
        if (mc) mc->play();
        play();
    } else {
        gotoAndPlay(1);
    }
}

void _preloaderandintro_1::frame89() {
    if (auto* r = root()) r->set("a", 1);
}

void _preloaderandintro_1::frame265() {
    stop();
    if (auto* r = rootClip(*this)) r->play();
}

void zerravo_first_6::onConstruct() {
    addFrameScript(0, [this] {
        auto* r = root();
        // Loose equality accepts any value equal to 1, such as the number the intro sets; an unset
        // `a` leaves the logo stopped.
        if (r && r->get("a").looseEquals(platform::Value(1))) play();
        else stop();
    });
    addFrameScript(59, [this] { stop(); });
}

void Timeline_165::onConstruct() {
    // The script sits at index 32, the 33rd frame.
    addFrameScript(32, [this] { gotoAndPlay(13); });
}

void StopOnFirstFrame::onConstruct() {
    addFrameScript(0, [this] { stop(); });
}

void registerTimelineClips(platform::ClassRegistry& classes) {
    classes.add<_preloaderandintro_1>("_fla::_preloaderandintro_1");
    classes.add<zerravo_first_6>("_fla::zerravo_first_6");
    classes.add<Timeline_165>("_fla::Timeline_165");
    // These symbols carry no script except stopping on their first frame, so they share one class.
    for (const char* name : {"_fla::EL_1375_9842_113", "_fla::EL_2157_2283_119", "_fla::Timeline_100", "_fla::Timeline_104",
                             "_fla::Timeline_96", "_fla::export_33", "_fla::finishSign_78", "_fla::yinx_80"})
        classes.add<StopOnFirstFrame>(name);
}

}  // namespace _fla
