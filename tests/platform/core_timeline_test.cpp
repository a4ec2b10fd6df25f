// Timelines and two-phase construction: a small hand-made symbol library with registered
// classes; what a jump does before it returns; kept and moved instances; labels; playing and
// wrapping; frame scripts and frame sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;
// A global, so that the registered classes, which the runtime builds from the library, have
// somewhere to log. SetUp clears it.
Log gLog;

// The log without the children's set-up and stage entries.
Log scriptsAndSounds() {
    // rfind(prefix, 0) == 0 is a starts-with test. Lines such as "host sees", "bind" and
    // "construct" are dropped.
    Log out;
    for (const auto& line : gLog)
        if (line.rfind("script", 0) == 0 || line.rfind("sound", 0) == 0 || line.rfind("replaced", 0) == 0)
            out.push_back(line);
    return out;
}

std::string flags(const DisplayObject& o) {
    // Every on-stage expectation reads "stage=1 parent=1", so these flags show that bind,
    // construct and removedFromStage all run while the clip is still attached.
    return std::string(" stage=") + (o.stage() ? "1" : "0") + " parent=" + (o.parent() ? "1" : "0");
}

// A registered class that records its set-up and its stage events.
class LoggedClip : public MovieClip {
public:
    void bindChildren() override { gLog.push_back(name() + " bind" + flags(*this)); }
    void onConstruct() override {
        gLog.push_back(name() + " construct");
        // The listener is added in onConstruct, so only constructed clips log their removal. It
        // fires with stage and parent still set.
        addEventListener(event_type::REMOVED_FROM_STAGE, EventListener::method(this, &LoggedClip::onRemoved));
    }
    void onRemoved(Event&) { gLog.push_back(name() + " removedFromStage" + flags(*this)); }
};

// The clip with the timeline under test: binds a child and attaches scripts to its frames.
class HostClip : public LoggedClip {
public:
    void bindChildren() override {
        LoggedClip::bindChildren();
        // bind fills kept_mc from the child named "kept_mc". The "host sees kept_mc=1" line shows
        // the child is built and bound before the host's onConstruct.
        bind(kept_mc, "kept_mc");
    }
    void onConstruct() override {
        LoggedClip::onConstruct();
        gLog.push_back(std::string("host sees kept_mc=") + (kept_mc ? "1" : "0"));
        // The index i counts from zero while the log numbers frames from one, so the script added
        // at 0 logs "script 1 at 1".
        for (int i = 0; i < 3; ++i)
            addFrameScript(i, [this, i] { gLog.push_back("script " + std::to_string(i + 1) + " at " + std::to_string(currentFrame())); });
    }
    std::shared_ptr<LoggedClip> kept_mc;
};

// A main timeline whose first frame moves on to its third, as a document class does at launch.
class LaunchClip : public MovieClip {
public:
    void onConstruct() override {
        // The jump runs inside frame 1's script. Frame 3 is entered, third_mc is built and script
        // 3 runs, all before script 1 returns, which leaves the clip stopped on frame 3.
        addFrameScript(0, [this] {
            gLog.push_back("script 1");
            stop();
            gotoAndPlay(3);
        });
        addFrameScript(2, [this] {
            gLog.push_back("script 3");
            stop();
        });
    }
};

// A placement's id, not its name, decides whether an instance is kept across frames. The unnamed
// shape "s" survives the jump to frame 2 because both frames use that id. x is the only transform
// value set.
Placement place(std::string id, std::string name, std::string symbol, int depth, double x = 0) {
    Placement p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.symbol = std::move(symbol);
    p.depth = depth;
    p.transform.x = x;
    return p;
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        auto& rt = Runtime::current();
        // Symbols reach these classes through the registered names in their className. The frame
        // sound player logs "sound <id>" in place of playing.
        rt.classes().add<LoggedClip>("test::Child");
        rt.classes().add<HostClip>("test::Host");
        rt.classes().add<LaunchClip>("test::Launch");
        rt.setFrameSoundPlayer([](const std::string& id) { gLog.push_back("sound " + id); });

        auto grand = symbol("Grand", "test::Child", 1);
        auto child = symbol("Child", "test::Child", 1);
        // Each Child instance holds its own Grand, so "grand" entries come before every Child's
        // own entries in the logs.
        child->frames[0].placements.push_back(place("g", "grand", "Grand", 1));
        auto box = symbol("Box", "", 1);
        // An empty className and the Shape kind make Box a plain drawn shape, which logs nothing.
        box->kind = SymbolDef::Kind::Shape;
        box->graphics.beginFill(0);
        box->graphics.drawRect(0, 0, 10, 10);

        // Host: "kept_mc" on every frame (moved on frame 3), "first_mc" on frame 1 only,
        // "second_mc" on frame 2 only, an unnamed shape on frames 1 and 2.
        auto host = symbol("Host", "test::Host", 3);
        // Depths decide child order: frame 1 holds 1, 2 and 5; frame 2 holds 1, 3 and 5; frame 3
        // holds only 1, with kept_mc moved to x 50.
        host->frames[0].placements = {place("k", "kept_mc", "Child", 1), place("a", "first_mc", "Child", 2),
                                      place("s", "", "Box", 5)};
        host->frames[1].placements = {place("k", "kept_mc", "Child", 1), place("b", "second_mc", "Child", 3),
                                      place("s", "", "Box", 5)};
        host->frames[2].placements = {place("k", "kept_mc", "Child", 1, 50)};
        host->frames[2].sound = "ding";
        label(*host, 1, "one");
        label(*host, 2, "two");
        label(*host, 3, "three");

        auto launch = symbol("Launch", "test::Launch", 3);
        launch->frames[2].placements = {place("c", "third_mc", "Child", 1)};

        auto main = symbol("Main", "", 1);
        // Main has no class, so it runs no scripts; it only holds the host at depth 1.
        main->frames[0].placements = {place("h", "host", "Host", 1)};
    }
    void TearDown() override { Runtime::reset(); }

    std::shared_ptr<SymbolDef> symbol(const std::string& id, const std::string& cls, int frames) {
        auto def = std::make_shared<SymbolDef>();
        def->id = id;
        def->className = cls;
        def->frames.resize(static_cast<size_t>(frames));
        Runtime::current().library().addSymbol(def);
        return def;
    }
    static void label(SymbolDef& def, int frame, const std::string& name) {
        // Frames are stored from index zero but labelled from one: label(*host, 3, "three") sets
        // frames[2] and maps "three" to 3.
        def.frames[static_cast<size_t>(frame - 1)].label = name;
        def.labels[name] = frame;
    }

    // Starts the main timeline holding the host, stopped on frame 1, and clears the log.
    std::shared_ptr<HostClip> startHost() {
        auto main = Runtime::current().startMainTimeline("Main");
        auto host = main->child<HostClip>("host");
        EXPECT_NE(host, nullptr);
        // Stopping first keeps frame ticks from moving the host, and clearing the log drops the
        // start-up entries.
        host->stop();
        gLog.clear();
        return host;
    }
};

TEST_F(TimelineTest, ConstructionRunsChildrenFirstThenTheFrameScript) {
    Runtime::current().startMainTimeline("Main");
    // Children are built before their parent and siblings in depth order: grand before kept_mc,
    // kept_mc before first_mc, and the host last. The host's frame 1 script runs only after its
    // own construct.
    EXPECT_EQ(gLog, (Log{
                        "grand bind stage=1 parent=1",
                        "grand construct",
                        "kept_mc bind stage=1 parent=1",
                        "kept_mc construct",
                        "grand bind stage=1 parent=1",
                        "grand construct",
                        "first_mc bind stage=1 parent=1",
                        "first_mc construct",
                        "host bind stage=1 parent=1",
                        "host construct",
                        "host sees kept_mc=1",
                        "script 1 at 1",
                    }));
}

TEST_F(TimelineTest, JumpRemovesLeavingChildrenThenBuildsArrivingOnesAndRunsTheScript) {
    auto host = startHost();
    auto kept = host->kept_mc;
    auto first = host->child<LoggedClip>("first_mc");
    ASSERT_NE(first, nullptr);

    // Leaving children are removed parent first (first_mc, then its grand), arriving ones are
    // built, and the landing frame's script runs last.
    host->gotoAndStop(2);
    // Everything happened before the jump returned.
    EXPECT_EQ(gLog, (Log{
                        "first_mc removedFromStage stage=1 parent=1",
                        "grand removedFromStage stage=1 parent=1",
                        "grand bind stage=1 parent=1",
                        "grand construct",
                        "second_mc bind stage=1 parent=1",
                        "second_mc construct",
                        "script 2 at 2",
                    }));
    EXPECT_EQ(host->currentFrame(), 2);
    EXPECT_FALSE(host->isPlaying());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->stage(), nullptr);
    EXPECT_EQ(host->child<LoggedClip>("kept_mc"), kept) << "a kept instance is the same object";
    EXPECT_EQ(host->getChildByName("first_mc"), nullptr);
    // Children stand in depth order.
    ASSERT_EQ(host->numChildren(), 3);
    EXPECT_EQ(host->getChildAt(0)->name(), "kept_mc");
    EXPECT_EQ(host->getChildAt(1)->name(), "second_mc");
    // The unnamed shape has no name to look up, so its placement id identifies it.
    EXPECT_EQ(host->getChildAt(2)->placementId(), "s");
}

TEST_F(TimelineTest, JumpByLabelMovesKeptInstancesAndPlaysTheFrameSound) {
    auto host = startHost();
    auto kept = host->kept_mc;
    auto shape = host->getChildAt(2);
    // Frames 1 and 2 place kept_mc alike, so the jump to "two" leaves the y set by code in place.
    kept->setY(7);  // moved by code; the timeline does not place it differently on frame 2

    host->gotoAndStop("two");
    EXPECT_EQ(host->getChildAt(2), shape) << "an unnamed instance with the same id is kept too";
    EXPECT_EQ(kept->y(), 7);
    EXPECT_EQ(host->currentLabel(), "two");

    gLog.clear();
    host->gotoAndStop("three");
    // The frame sound plays before the frame script.
    EXPECT_EQ(gLog, (Log{
                        "second_mc removedFromStage stage=1 parent=1",
                        "grand removedFromStage stage=1 parent=1",
                        "sound ding",
                        "script 3 at 3",
                    }));
    EXPECT_EQ(host->kept_mc, kept);
    EXPECT_EQ(kept->x(), 50) << "the new frame places it elsewhere";
    EXPECT_EQ(host->numChildren(), 1);

    // Back on frame 1: the placement differs from frame 3's, so the instance moves back; the
    // child that left is built anew.
    host->gotoAndStop("one");
    // Frame 1 places kept_mc at x 0 and frame 3 at 50, so returning to frame 1 moves the same
    // instance back to 0.
    EXPECT_EQ(kept->x(), 0);
    EXPECT_EQ(host->child<LoggedClip>("kept_mc"), kept);
    EXPECT_NE(host->getChildByName("first_mc"), nullptr);
}

TEST_F(TimelineTest, UnknownLabelIsAScriptError) {
    auto host = startHost();
    EXPECT_THROW(host->gotoAndStop("nowhere"), ScriptError);
    EXPECT_THROW(host->gotoAndPlay("nowhere"), ScriptError);
    // A failed jump leaves the current frame unchanged.
    EXPECT_EQ(host->currentFrame(), 1);
    auto plain = DisplayObject::make<MovieClip>();
    // A clip with no symbol has no labels, so any label throws.
    EXPECT_THROW(plain->gotoAndStop("one"), ScriptError);
}

TEST_F(TimelineTest, PlayStopAndStepping) {
    auto host = startHost();
    auto step = [&](const char* what, auto action, int frame, bool playing) {
        SCOPED_TRACE(what);
        action();
        EXPECT_EQ(host->currentFrame(), frame);
        EXPECT_EQ(host->isPlaying(), playing);
    };
    // Advancing does nothing while stopped; once playing it steps and wraps 3 to 1. nextFrame
    // stops the clip and stays on the last frame at the end. A jump to 99 changes nothing.
    step("advance while stopped", [&] { host->advanceFrame(); }, 1, false);
    step("play", [&] { host->play(); }, 1, true);
    step("advance", [&] { host->advanceFrame(); }, 2, true);
    step("advance", [&] { host->advanceFrame(); }, 3, true);
    step("advance wraps", [&] { host->advanceFrame(); }, 1, true);
    step("nextFrame stops", [&] { host->nextFrame(); }, 2, false);
    step("nextFrame", [&] { host->nextFrame(); }, 3, false);
    step("nextFrame at the end", [&] { host->nextFrame(); }, 3, false);
    step("prevFrame", [&] { host->prevFrame(); }, 2, false);
    step("gotoAndPlay", [&] { host->gotoAndPlay(3); }, 3, true);
    step("stop", [&] { host->stop(); }, 3, false);
    step("out of range", [&] { host->gotoAndStop(99); }, 3, false);
    // Each frame entered runs its script once, and frame 3 plays "ding" before its script. The
    // steps that stay put or only stop add no entries.
    EXPECT_EQ(scriptsAndSounds(), (Log{"script 2 at 2", "sound ding", "script 3 at 3", "script 1 at 1", "script 2 at 2",
                         "sound ding", "script 3 at 3", "script 2 at 2", "sound ding", "script 3 at 3"}));
}

TEST_F(TimelineTest, TheFrameTickAdvancesPlayingClipsOnTheStage) {
    auto host = startHost();
    host->play();
    auto& rt = Runtime::current();
    rt.frame();
    EXPECT_EQ(host->currentFrame(), 2);
    rt.frame();
    // From frame 2, two more ticks give 3 and then wrap to 1.
    rt.frame();
    EXPECT_EQ(host->currentFrame(), 1);
    // A clip off the stage does not advance.
    host->parent()->removeChild(host.get());
    rt.frame();
    EXPECT_EQ(host->currentFrame(), 1);
}

TEST_F(TimelineTest, FrameScriptIndexCountsFromZeroAndNullRemovesIt) {
    auto host = startHost();
    // Index 1 is frame 2: the new script replaces the host's own.
    host->addFrameScript(1, [] { gLog.push_back("replaced 2"); });
    host->gotoAndStop(2);
    // A null script removes frame 1's script, so the jump back to frame 1 logs nothing.
    host->addFrameScript(0, nullptr);
    host->gotoAndStop(1);
    EXPECT_EQ(scriptsAndSounds(), (Log{"replaced 2"}));
    EXPECT_EQ(host->currentFrame(), 1);
}

TEST_F(TimelineTest, AJumpFromTheFirstFrameScriptAtLaunch) {
    auto main = Runtime::current().startMainTimeline("Launch");
    EXPECT_EQ(gLog, (Log{"script 1", "grand bind stage=1 parent=1", "grand construct",
                         "third_mc bind stage=1 parent=1", "third_mc construct", "script 3"}));
    EXPECT_EQ(main->currentFrame(), 3);
    EXPECT_FALSE(main->isPlaying());
    EXPECT_NE(main->getChildByName("third_mc"), nullptr);
}

TEST_F(TimelineTest, ConstructMakesACodeClassAndRunsItsSetUp) {
    // construct builds and sets up the clip off the stage, so both flags read 0 and the unset name
    // leaves the lines starting with a space.
    auto clip = construct<LoggedClip>();
    EXPECT_TRUE(clip->constructed());
    EXPECT_EQ(gLog, (Log{" bind stage=0 parent=0", " construct"}));
    // Construction runs once.
    constructSubtree(clip);
    EXPECT_EQ(gLog.size(), 2u);
}

TEST_F(TimelineTest, SoundOfTheFirstFrameStartsWhenTheClipIsShown) {
    auto& rt = Runtime::current();
    auto def = symbol("Chime", "test::Child", 2);
    def->frames[0].sound = "chime";
    auto holder = symbol("Holder", "", 1);
    holder->frames[0].placements = {place("c", "chime_mc", "Chime", 1)};
    auto main = rt.startMainTimeline("Holder");
    // The first frame's sound plays after the clip's construct.
    EXPECT_EQ(gLog, (Log{"chime_mc bind stage=1 parent=1", "chime_mc construct", "sound chime"}));

    // Played once per entry: the wrap back to frame 1 plays it again, frame 2 has none.
    auto chime = main->child<MovieClip>("chime_mc");
    gLog.clear();
    // Frame 2 has no sound; the wrap back to frame 1 plays "chime" again.
    chime->advanceFrame();
    chime->advanceFrame();
    EXPECT_EQ(gLog, (Log{"sound chime"}));

    // A jump made before the set-up plays the sound of the frame it lands on, once, with the
    // frame's script after the set-up.
    auto early = std::static_pointer_cast<MovieClip>(rt.library().build("Chime", rt.classes()));
    early->gotoAndStop(2);
    early->gotoAndStop(1);
    gLog.clear();
    constructSubtree(early);
    EXPECT_EQ(scriptsAndSounds(), (Log{"sound chime"}));
}

TEST_F(TimelineTest, UnregisteredClassIsAnArtworkError) {
    symbol("Orphan", "test::Missing", 1);
    // An unregistered className and an unknown symbol id are both artwork errors.
    EXPECT_THROW(Runtime::current().library().build("Orphan", Runtime::current().classes()), ArtworkError);
    EXPECT_THROW(Runtime::current().library().build("NoSuchSymbol", Runtime::current().classes()), ArtworkError);
}

}  // namespace
}  // namespace platform
