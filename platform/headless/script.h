// The headless script language: a list of commands that play the game without a window and
// check what it shows. One command per line, `#` starts a comment:
//
//   frames N            wait MS              screenshot FILE       dump
//   move POS            down POS             up POS                tap POS        drag POS POS
//   expect COND         until COND [MS]
//
// POS is `X Y` in stage coordinates or a PATH (the centre of that object's stage bounds).
// COND is one of: label L | frame PATH N | visible PATH | hidden PATH | exists PATH |
// missing PATH | prop PATH NAME VALUE | trace TEXT (TEXT is the rest of the line).
// `prop` holds when the object's property NAME (such as scaleX, x or alpha), read as a number,
// is within 0.001 of the number VALUE.
//
// A PATH is instance names joined by dots: the first name is looked for anywhere under the main
// timeline, every further name is a direct child of the previous one, `*` matches any child.
// Of all the matches (depth first), the first one that is visible with all its ancestors wins,
// else the first match at all.
//
// Exit status of a run: 0 when every expectation held, 1 when one failed (the run stops there),
// 2 for an error in the script, its file or the artwork.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace platform::headless {

// A point on the stage, given as coordinates or as the path of an object.
struct ScriptPosition {
    std::string path;  // empty: use x, y
    double x = 0, y = 0;
};

struct ScriptCondition {
    enum class Kind { Label, Frame, Visible, Hidden, Exists, Missing, Prop, Trace };
    // How far a property may lie from the value a `prop` condition gives.
    static constexpr double kPropTolerance = 0.001;
    Kind kind = Kind::Exists;
    std::string path;  // frame, visible, hidden, exists, missing, prop
    std::string text;  // the label, the trace text, or the property's name
    int frame = 0;     // frame
    double value = 0;  // prop
};

struct ScriptCommand {
    enum class Op { Frames, Wait, Move, Down, Up, Tap, Drag, Expect, Until, Screenshot, Dump };
    Op op = Op::Frames;
    int line = 0;            // 1-based line in the script file
    std::string source;      // the command as written, without its comment (messages)
    int64_t count = 0;       // frames: N; wait and until: milliseconds
    ScriptPosition from;     // move, down, up, tap, drag
    ScriptPosition to;       // drag
    ScriptCondition condition;  // expect, until
    std::string file;        // screenshot
};

// A script that cannot be read: what() is "FILE:LINE: message", made one line (oneLine).
class ScriptSyntaxError : public std::runtime_error {
public:
    ScriptSyntaxError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

// Parses a whole script. Throws ScriptSyntaxError at the first bad line.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName);

// The object a PATH names under `root` (root itself is not a candidate), or null.
std::shared_ptr<DisplayObject> resolvePath(DisplayObject& root, const std::string& path);

// Whether the object and every ancestor up to the top of its tree are visible.
bool visibleWithAncestors(const DisplayObject& obj);

// The object's bounds in stage coordinates (those of the top of its tree when it is not on the
// stage).
Rectangle stageBounds(const DisplayObject& obj);

// The display tree as text: one line per object, indented two spaces per level, with the name,
// the class name, the frame of clips (current/total and label), visible or hidden, and the
// stage bounds.
std::string dumpTree(const DisplayObject& root);

struct ScriptOptions {
    // Runs one frame whose clock time is `nowMs`. The default sets the runtime's clock to that
    // time when it is a VirtualClock and runs Runtime::current().frame(). The program's
    // version also renders.
    std::function<void(int64_t nowMs)> runFrame = nullptr;
    // Writes a PNG of the stage; returns false with a message on failure. The default renders
    // the current runtime's stage with a renderer of its own.
    std::function<bool(const std::string& path, std::string& error)> screenshot = nullptr;
    // Where `dump` writes, and where failures and errors are reported.
    std::ostream* out = nullptr;  // null: std::cout
    std::ostream* err = nullptr;  // null: std::cerr
    // Frames the program ran before the script: the clock of the script's first frame follows
    // on from them.
    int64_t framesBefore = 0;
};

class ScriptRunner {
public:
    static constexpr int kDragSteps = 8;
    static constexpr int64_t kDefaultUntilMs = 10000;

    explicit ScriptRunner(ScriptOptions options = {});
    ~ScriptRunner();

    // The clock time of the k-th frame since the start: floor(k * 1000 / 30) ms.
    static int64_t frameTimeMs(int64_t k);

    // Parses and runs a script; a syntax error is reported and gives 2, and then nothing runs.
    int runText(const std::string& text, const std::string& fileName);

    // Frames run so far (counting framesBefore), and the clock time they reached.
    int64_t frames() const { return frames_; }
    int64_t nowMs() const { return frameTimeMs(frames_); }

private:
    struct Failure;
    // Runs one command; returns 0 or the exit status that stops the script (1 or 2).
    int run(const ScriptCommand& c, const std::string& fileName);
    void step();
    void execute(const ScriptCommand& c);
    bool holds(const ScriptCondition& c, std::string& found);
    std::shared_ptr<DisplayObject> root();
    bool pointAt(const ScriptPosition& pos, double& x, double& y, std::string& found);
    void pointer(PointerEvent::Kind kind, double x, double y);
    bool screenshot(const std::string& path, std::string& error);
    std::ostream& out();
    std::ostream& err();

    ScriptOptions options_;
    int64_t frames_ = 0;
    struct Shots;
    std::unique_ptr<Shots> shots_;
};

}  // namespace platform::headless
