/*
 * Checks the headless script parser by turning each parsed command back into a one-line summary
 * and comparing it with the expected text, so every accepted spelling of a command is pinned down.
 * The helpers position and condition render the nested parts of a command, and summary picks the
 * form from the command's op. Good lines must parse to exactly one command. Bad lines must throw
 * ScriptSyntaxError, whose what() text gives the file name, the line counted from 1 over the whole
 * script, and the fault. Every test drives the parser only through parseScript.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/headless/script.h"

namespace platform::headless {
namespace {

// A position holds either a path or X,Y coordinates, and a non-empty path wins. So "tap
// btns_mc.p3" renders as the path, while "tap -5 2.5" renders as "-5,2.5" through the stream's
// default double formatting.
std::string position(const ScriptPosition& p) {
    if (!p.path.empty()) return p.path;
    std::ostringstream s;
    s << p.x << "," << p.y;
    return s.str();
}

// Renders each condition kind with only the fields that kind uses. Label and trace text are put in
// brackets, so leading and inner spaces stay visible in the expected strings, as in "[ two
// spaces]".
std::string condition(const ScriptCondition& c) {
    switch (c.kind) {
        case ScriptCondition::Kind::Label: return "label [" + c.text + "]";
        case ScriptCondition::Kind::Frame: return "frame " + c.path + " " + std::to_string(c.frame);
        case ScriptCondition::Kind::Visible: return "visible " + c.path;
        case ScriptCondition::Kind::Hidden: return "hidden " + c.path;
        case ScriptCondition::Kind::Exists: return "exists " + c.path;
        case ScriptCondition::Kind::Missing: return "missing " + c.path;
        case ScriptCondition::Kind::Prop: {
            std::ostringstream s;
            s << "prop " << c.path << " " << c.text << " " << c.value;
            return s.str();
        }
        case ScriptCondition::Kind::Trace: return "trace [" + c.text + "]";
    }
    // The switch returns for every listed kind, so this is reached only when kind holds a value
    // outside the enumerators.
    return "?";
}

// A one-line summary of what the parser understood.
std::string summary(const ScriptCommand& c) {
    using Op = ScriptCommand::Op;
    // count is printed under three meanings: the frame count for frames, milliseconds for wait,
    // and the timeout for until.
    switch (c.op) {
        case Op::Frames: return "frames " + std::to_string(c.count);
        case Op::Wait: return "wait " + std::to_string(c.count);
        case Op::Move: return "move " + position(c.from);
        case Op::Down: return "down " + position(c.from);
        case Op::Up: return "up " + position(c.from);
        case Op::Tap: return "tap " + position(c.from);
        case Op::Drag: return "drag " + position(c.from) + " -> " + position(c.to);
        case Op::Expect: return "expect " + condition(c.condition);
        // The cases below show this count as 10000 when the script gives no milliseconds.
        case Op::Until: return "until " + condition(c.condition) + " within " + std::to_string(c.count);
        case Op::Screenshot: return "screenshot " + c.file;
        case Op::Dump: return "dump";
    }
    return "?";
}

// Pairs a single script line with the summary its one parsed command must produce.
struct GoodLine {
    const char* line;
    const char* understood;
};

TEST(ScriptParse, GoodLines) {
    // These cases fix several rules. A "#" starts a comment only after whitespace: "tap a#b" keeps
    // it in the path and "item#3" keeps it in the trace text. Trace text is the rest of the line
    // with trailing spaces trimmed and the extra leading space kept. "until label 42 7" takes the
    // trailing number as the timeout, while "until trace done 500" keeps it as text. Drag
    // endpoints may mix coordinates and paths. A trailing carriage return is dropped.
    const GoodLine cases[] = {
        {"frames 3", "frames 3"},
        {"frames 0", "frames 0"},
        {"wait 250", "wait 250"},
        {"move 10 20", "move 10,20"},
        {"down btns_mc.p3", "down btns_mc.p3"},
        {"up 0 0", "up 0,0"},
        {"tap -5 2.5", "tap -5,2.5"},
        {"tap btns_mc.*.ring_mc", "tap btns_mc.*.ring_mc"},
        {"\t tap   a_mc   # press it", "tap a_mc"},
        {"tap a#b", "tap a#b"},
        {"drag 1 2 btns_mc.p3", "drag 1,2 -> btns_mc.p3"},
        {"drag a.b 3 4", "drag a.b -> 3,4"},
        {"drag 1 2 3 4", "drag 1,2 -> 3,4"},
        {"expect label play", "expect label [play]"},
        {"expect frame panel_mc.dial_mc 3", "expect frame panel_mc.dial_mc 3"},
        {"expect visible pausePanel_mc.resume_mc", "expect visible pausePanel_mc.resume_mc"},
        {"expect hidden x", "expect hidden x"},
        {"expect exists x", "expect exists x"},
        {"expect missing x", "expect missing x"},
        {"expect prop play_mc scaleX 0.55", "expect prop play_mc scaleX 0.55"},
        {"expect prop a.b x -12.5", "expect prop a.b x -12.5"},
        {"until prop a alpha 1", "until prop a alpha 1 within 10000"},
        {"until prop a alpha 1 600", "until prop a alpha 1 within 600"},
        {"expect trace task complete: 3", "expect trace [task complete: 3]"},
        {"expect trace  two  spaces   ", "expect trace [ two  spaces]"},
        {"expect trace item#3", "expect trace [item#3]"},
        {"expect trace score # the rest is a comment", "expect trace [score]"},
        {"until visible x", "until visible x within 10000"},
        {"until visible x 2000", "until visible x within 2000"},
        {"until frame a.b 3 500", "until frame a.b 3 within 500"},
        {"until label 42", "until label [42] within 10000"},
        {"until label 42 7", "until label [42] within 7"},
        {"until trace done 500", "until trace [done 500] within 10000"},
        {"screenshot out/round1.png", "screenshot out/round1.png"},
        {"dump", "dump"},
        {"frames 2\r", "frames 2"},
    };
    // Each case is parsed as a whole script of its own. SCOPED_TRACE names the input line in any
    // failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto commands = parseScript(c.line, "t.txt");
        // ASSERT returns from the whole test on a mismatch, so commands[0] below is never read
        // from an empty result.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(summary(commands[0]), c.understood);
    }
}

TEST(ScriptParse, KeepsLineNumbersAndSkipsBlankAndCommentLines) {
    auto commands = parseScript("# start\n\nframes 1\n   \n  # note\n  tap 1 2  # here\n", "t.txt");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 6);
    EXPECT_EQ(commands[1].source, "tap 1 2");
}

// A script paired with the exact what() text its ScriptSyntaxError must carry.
struct BadLine {
    const char* script;
    const char* error;
};

// The cases show these rules. Command names are case-sensitive. Counts must be non-negative whole
// numbers no larger than the int64 maximum. A coordinate must be followed by its Y. A path may not
// contain an empty name. Frame numbers start at 1. A trace argument that is only a comment counts
// as missing text. The last case shows that blank and comment lines count toward the reported
// line, 4.
TEST(ScriptParse, BadLinesNameFileLineAndFault) {
    const BadLine cases[] = {
        {"jump 3", "t.txt:1: unknown command \"jump\""},
        {"Frames 3", "t.txt:1: unknown command \"Frames\""},
        {"frames", "t.txt:1: missing argument; usage: frames N"},
        {"frames 3 4", "t.txt:1: too many arguments; usage: frames N"},
        {"frames x", "t.txt:1: \"x\" is not a whole number"},
        {"frames -3", "t.txt:1: \"-3\" is not a whole number"},
        {"frames 99999999999999999999999",
         "t.txt:1: \"99999999999999999999999\" is too large (at most 9223372036854775807)"},
        {"frames 9223372036854775808", "t.txt:1: \"9223372036854775808\" is too large (at most 9223372036854775807)"},
        {"until visible a 99999999999999999999",
         "t.txt:1: \"99999999999999999999\" is too large (at most 9223372036854775807)"},
        {"wait 1.5", "t.txt:1: \"1.5\" is not a whole number"},
        {"tap", "t.txt:1: missing position; usage: tap X Y | tap PATH"},
        {"tap 10", "t.txt:1: \"10\" must be followed by a Y coordinate; usage: tap X Y | tap PATH"},
        {"move 10 abc", "t.txt:1: \"10\" must be followed by a Y coordinate; usage: move X Y | move PATH"},
        {"tap a b", "t.txt:1: too many arguments; usage: tap X Y | tap PATH"},
        {"tap a..b", "t.txt:1: \"a..b\" is not a path (names joined by dots)"},
        {"up .a", "t.txt:1: \".a\" is not a path (names joined by dots)"},
        {"drag 1 2", "t.txt:1: missing position; usage: drag FROM TO (each X Y or PATH)"},
        {"drag a b c", "t.txt:1: too many arguments; usage: drag FROM TO (each X Y or PATH)"},
        {"expect", "t.txt:1: missing condition; usage: expect label L | frame PATH N | visible PATH | hidden PATH | "
                   "exists PATH | missing PATH | prop PATH NAME VALUE | trace TEXT"},
        {"expect colour x", "t.txt:1: unknown condition \"colour\"; usage: expect label L | frame PATH N | visible "
                            "PATH | hidden PATH | exists PATH | missing PATH | prop PATH NAME VALUE | trace TEXT"},
        {"expect visible", "t.txt:1: missing argument; usage: expect visible PATH"},
        {"expect visible a 100", "t.txt:1: too many arguments; usage: expect visible PATH"},
        {"expect frame a", "t.txt:1: missing argument; usage: expect frame PATH N"},
        {"expect frame a b", "t.txt:1: \"b\" is not a whole number"},
        {"expect frame a 0", "t.txt:1: frame number 0 is out of range"},
        {"expect label", "t.txt:1: missing argument; usage: expect label L"},
        {"expect prop a scaleX", "t.txt:1: missing argument; usage: expect prop PATH NAME VALUE"},
        {"expect prop a scaleX big", "t.txt:1: \"big\" is not a number; usage: expect prop PATH NAME VALUE"},
        {"expect prop a scaleX 1 2", "t.txt:1: too many arguments; usage: expect prop PATH NAME VALUE"},
        {"until prop a scaleX 1 x", "t.txt:1: \"x\" is not a time in milliseconds; usage: until prop PATH NAME VALUE [MS]"},
        {"expect trace", "t.txt:1: missing text; usage: expect trace TEXT"},
        {"expect trace # only a comment", "t.txt:1: missing text; usage: expect trace TEXT"},
        {"until visible a b", "t.txt:1: \"b\" is not a time in milliseconds; usage: until visible PATH [MS]"},
        {"until frame a 2 3 4", "t.txt:1: too many arguments; usage: until frame PATH N [MS]"},
        {"until", "t.txt:1: missing condition; usage: until label L | frame PATH N | visible PATH | hidden PATH | "
                  "exists PATH | missing PATH | prop PATH NAME VALUE | trace TEXT"},
        {"screenshot", "t.txt:1: missing argument; usage: screenshot FILE"},
        {"screenshot a b", "t.txt:1: too many arguments; usage: screenshot FILE"},
        {"dump now", "t.txt:1: too many arguments; usage: dump"},
        {"# comment\n\nframes 1\nbogus", "t.txt:4: unknown command \"bogus\""},
    };
    // Only ScriptSyntaxError is caught, so any other exception escapes and fails the test through
    // gtest. A script that parses reaches ADD_FAILURE, which records the failure and lets the loop
    // go on to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            parseScript(c.script, "t.txt");
            ADD_FAILURE() << "no error";
        } catch (const ScriptSyntaxError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// The error also exposes its file, line and message one by one. message() leaves out the
// "file:line: " prefix that what() carries in the previous test.
TEST(ScriptParse, ErrorCarriesFileAndLine) {
    try {
        parseScript("frames 1\nframes 2\nwait soon\n", "rounds/one.txt");
        FAIL() << "no error";
    } catch (const ScriptSyntaxError& e) {
        EXPECT_EQ(e.file(), "rounds/one.txt");
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.message(), "\"soon\" is not a whole number");
    }
}

}  // namespace
}  // namespace platform::headless
