/*
 * Reads and runs headless test scripts of one command per line. parseEach cuts the text into
 * lines, strips comments and white space, and has a Parser turn each non-empty line into a
 * ScriptCommand for a callback. parseScript collects the commands; runText reads the whole text
 * once to reject bad lines, then reads it again and runs each command as it is read. Commands step
 * the runtime frame by frame, queue pointer events at coordinates or at the centre of an object
 * found by a dotted path, and test conditions against the main timeline's display tree or the
 * trace lines. Errors raised while a command runs become one-line messages, and run returns status
 * 1 or 2 for them, or 0 for success.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>

#include "platform/core/escape_controls.h"
#include "platform/core/runtime.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

namespace platform::headless {

namespace {

// A newline is not counted here, because lines are split at '\n' before they are read; a '\r'
// before the newline is trimmed as white space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Token {
    std::string text;
    size_t end;  // position just after the token in the line
};

// The line without its comment (a `#` that starts a token) and without white space around it.
std::string stripComment(std::string_view line) {
    size_t cut = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        // A '#' starts a comment only at the start of the line or after white space. "tap a#b"
        // keeps its '#', and "tap btn # go" becomes "tap btn".
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) {
            cut = i;
            break;
        }
    }
    size_t start = 0;
    while (start < cut && isSpace(line[start])) ++start;
    while (cut > start && isSpace(line[cut - 1])) --cut;
    return std::string(line.substr(start, cut - start));
}

// The most words a command takes: `until prop PATH NAME VALUE MS`.
constexpr size_t kMostWords = 6;

// The words of a line, up to one more than any command takes: a line of millions of words costs
// no more than one too many.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t i = 0;
    // The loop stops after seven words, one more than kMostWords, which is enough for the arity
    // checks to report too many arguments. Trace text is read from the line itself, so this limit
    // does not cut it.
    while (i < line.size() && tokens.size() <= kMostWords) {
        while (i < line.size() && isSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

// Empty text and any sign are rejected, so "-5" and "+5" are not whole numbers, and counts and
// time-outs cannot be negative.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Optional sign, digits, optional fraction: "12", "-3.5", ".5".
bool isCoordinate(const std::string& s) {
    // A lone sign or point has no digits and is rejected; "5." is accepted, and exponents are not.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') digits = true;
        else if (s[i] == '.' && !dot) dot = true;
        else return false;
    }
    return digits;
}

bool isPath(const std::string& s) {
    // Every name between dots must be non-empty, so "a..b", ".a" and "a." are rejected; any other
    // characters, "*" included, are allowed.
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    return s.find("..") == std::string::npos;
}

// The name of a path that starts at `from`; `next` is where the following one starts, or npos
// after the last. A path is walked name by name, never split whole: a path of millions of names
// costs no more than a short one.
std::string_view nameAt(std::string_view path, size_t from, size_t& next) {
    // In "hud.bar" from 0 the dot is at 3, so "hud" is returned and next is 4. From 4 no dot
    // follows, so the rest, "bar", is returned and next is npos.
    const size_t dot = path.find('.', from);
    next = dot == std::string_view::npos ? dot : dot + 1;
    return path.substr(from, dot == std::string_view::npos ? dot : dot - from);
}

// The start of a long text that a message quotes: as much as the message can show once it is made
// one line (oneLine), so that no message is built from megabytes only to be cut.
std::string shown(const std::string& text) { return text.substr(0, kMaxMessageBytes + 1); }

std::string formatNumber(double v, int decimals = 2) {
    if (std::isnan(v)) return "NaN";
    // Values that round to zero at this precision become exactly zero, so -0.004 at two decimals
    // prints "0" rather than "-0". Trailing zeros and then a bare point are cut: 12.50 gives
    // "12.5" and 3.00 gives "3".
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Reads one line of a script (the caller keeps the file name and the text).
class Parser {
public:
    // Keeps references to the file name and the line text, so it must not outlive them; parseEach
    // builds one for each line.
    Parser(const std::string& file, int line, const std::string& text) : file_(file), line_(line), text_(text) {
        tokens_ = tokenize(text);
    }

    bool empty() const { return tokens_.empty(); }

    ScriptCommand parse() {
        ScriptCommand c;
        c.line = line_;
        const std::string& name = tokens_[0].text;
        if (name == "frames") {
            c.op = ScriptCommand::Op::Frames;
            arity(1, "frames N");
            c.count = wholeNumber(1);
        } else if (name == "wait") {
            c.op = ScriptCommand::Op::Wait;
            arity(1, "wait MS");
            c.count = wholeNumber(1);
        } else if (name == "move" || name == "down" || name == "up" || name == "tap") {
            c.op = name == "move" ? ScriptCommand::Op::Move
                 : name == "down" ? ScriptCommand::Op::Down
                 : name == "up"   ? ScriptCommand::Op::Up
                                  : ScriptCommand::Op::Tap;
            std::string usage = name + " X Y | " + name + " PATH";
            size_t i = 1;
            // position consumes one word for a path or two for X Y, so i afterwards shows whether
            // words are left over.
            c.from = position(i, usage);
            if (i != tokens_.size()) fail("too many arguments; usage: " + usage);
        } else if (name == "drag") {
            std::string usage = "drag FROM TO (each X Y or PATH)";
            c.op = ScriptCommand::Op::Drag;
            size_t i = 1;
            c.from = position(i, usage);
            c.to = position(i, usage);
            if (i != tokens_.size()) fail("too many arguments; usage: " + usage);
        } else if (name == "expect") {
            c.op = ScriptCommand::Op::Expect;
            c.condition = condition(false, c.count);
        } else if (name == "until") {
            c.op = ScriptCommand::Op::Until;
            // The default time-out is set first, and condition overwrites it only when a trailing
            // MS is given.
            c.count = ScriptRunner::kDefaultUntilMs;
            c.condition = condition(true, c.count);
        } else if (name == "screenshot") {
            c.op = ScriptCommand::Op::Screenshot;
            arity(1, "screenshot FILE");
            c.file = tokens_[1].text;
        } else if (name == "dump") {
            c.op = ScriptCommand::Op::Dump;
            arity(0, "dump");
        } else {
            fail("unknown command \"" + name + "\"");
        }
        return c;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw ScriptSyntaxError(file_, line_, message); }

    void arity(size_t n, const std::string& usage) const {
        // The argument count is the number of words after the command word. That word is always
        // present, so the subtraction cannot wrap.
        if (tokens_.size() - 1 < n) fail("missing argument; usage: " + usage);
        if (tokens_.size() - 1 > n) fail("too many arguments; usage: " + usage);
    }

    int64_t wholeNumber(size_t i) const {
        const std::string& s = tokens_[i].text;
        int64_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // allDigits rules out signs and stray characters, so the only parse error left is a value
        // above INT64_MAX, which is reported separately as too large.
        if (!allDigits(s) || (ec != std::errc() && ec != std::errc::result_out_of_range) || end != s.data() + s.size())
            fail("\"" + s + "\" is not a whole number");
        if (ec == std::errc::result_out_of_range)
            fail("\"" + s + "\" is too large (at most " + std::to_string(INT64_MAX) + ")");
        return v;
    }

    ScriptPosition position(size_t& i, const std::string& usage) const {
        if (i >= tokens_.size()) fail("missing position; usage: " + usage);
        ScriptPosition p;
        const std::string& first = tokens_[i].text;
        // A word that reads as a number is always taken as X and must be followed by Y, so a path
        // that looks like a number cannot be named.
        if (isCoordinate(first)) {
            if (i + 1 >= tokens_.size() || !isCoordinate(tokens_[i + 1].text))
                fail("\"" + first + "\" must be followed by a Y coordinate; usage: " + usage);
            p.x = std::strtod(first.c_str(), nullptr);
            p.y = std::strtod(tokens_[i + 1].text.c_str(), nullptr);
            i += 2;
        } else {
            p.path = path(i);
            i += 1;
        }
        return p;
    }

    std::string path(size_t i) const {
        const std::string& s = tokens_[i].text;
        if (!isPath(s)) fail("\"" + s + "\" is not a path (names joined by dots)");
        return s;
    }

    // The condition after `expect` or `until`; for `until`, a final all-digit token after the
    // condition's own arguments is the time-out.
    ScriptCondition condition(bool allowTimeout, int64_t& timeoutMs) const {
        const char* usage = "label L | frame PATH N | visible PATH | hidden PATH | exists PATH | missing PATH | "
                            "prop PATH NAME VALUE | trace TEXT";
        const std::string& verb = tokens_[0].text;
        if (tokens_.size() < 2) fail("missing condition; usage: " + verb + " " + usage);
        ScriptCondition cond;
        const std::string& kind = tokens_[1].text;
        if (kind == "trace") {
            cond.kind = ScriptCondition::Kind::Trace;
            if (tokens_.size() < 3) fail("missing text; usage: " + verb + " trace TEXT");
            // The text is everything after the "trace" word and one following character, spaces
            // included: in "expect trace  ok now" the text is " ok now". Because the whole rest of
            // the line is the text, a trailing number on "until trace" is searched for as part of
            // it and not read as a time-out.
            cond.text = text_.substr(tokens_[1].end + 1);
            return cond;
        }
        size_t args;
        if (kind == "label") cond.kind = ScriptCondition::Kind::Label, args = 1;
        else if (kind == "frame") cond.kind = ScriptCondition::Kind::Frame, args = 2;
        else if (kind == "visible") cond.kind = ScriptCondition::Kind::Visible, args = 1;
        else if (kind == "hidden") cond.kind = ScriptCondition::Kind::Hidden, args = 1;
        else if (kind == "exists") cond.kind = ScriptCondition::Kind::Exists, args = 1;
        else if (kind == "missing") cond.kind = ScriptCondition::Kind::Missing, args = 1;
        else if (kind == "prop") cond.kind = ScriptCondition::Kind::Prop, args = 3;
        else fail("unknown condition \"" + kind + "\"; usage: " + verb + " " + usage);

        std::string condUsage = verb + " " + kind +
                                (kind == "label"   ? " L"
                                 : kind == "frame" ? " PATH N"
                                 : kind == "prop"  ? " PATH NAME VALUE"
                                                   : " PATH") +
                                (allowTimeout ? " [MS]" : "");
        size_t given = tokens_.size() - 2;
        // With until, one word beyond the condition's own words is the time-out. In "until frame
        // hud.bar 3 500", given is 3 and args is 2, so 500 ms is read. With expect, the same word
        // is reported as too many.
        if (allowTimeout && given == args + 1) {
            if (!allDigits(tokens_.back().text))
                fail("\"" + tokens_.back().text + "\" is not a time in milliseconds; usage: " + condUsage);
            timeoutMs = wholeNumber(tokens_.size() - 1);
        } else if (given < args) {
            fail("missing argument; usage: " + condUsage);
        } else if (given > args) {
            fail("too many arguments; usage: " + condUsage);
        }
        if (cond.kind == ScriptCondition::Kind::Label) {
            // A label is a single word, so labels containing white space cannot be matched.
            cond.text = tokens_[2].text;
        } else {
            cond.path = path(2);
        }
        if (cond.kind == ScriptCondition::Kind::Frame) {
            int64_t n = wholeNumber(3);
            if (n < 1 || n > 1000000) fail("frame number " + tokens_[3].text + " is out of range");
            cond.frame = static_cast<int>(n);
        }
        if (cond.kind == ScriptCondition::Kind::Prop) {
            cond.text = tokens_[3].text;
            const std::string& value = tokens_[4].text;
            // The expected value uses the coordinate grammar: an optional sign, digits and one
            // point, with no exponent.
            if (!isCoordinate(value)) fail("\"" + value + "\" is not a number; usage: " + condUsage);
            cond.value = std::strtod(value.c_str(), nullptr);
        }
        return cond;
    }

    const std::string& file_;
    int line_;
    const std::string& text_;
    std::vector<Token> tokens_;
};

// Reads the script line by line and hands each command to `each` as soon as it is read, until
// `each` returns false. Throws ScriptSyntaxError at the first bad line.
template <typename Each>
void parseEach(const std::string& text, const std::string& fileName, Each each) {
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        // The last line may lack a newline; find then gives npos, and min turns it into the text's
        // end. A final newline adds no empty line, because start then equals the size.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = stripComment(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Every line is numbered, blank and comment lines included, so messages give the line
        // number as it stands in the file.
        ++number;
        Parser parser(fileName, number, line);
        if (parser.empty()) continue;
        ScriptCommand command = parser.parse();
        command.source = std::move(line);  // the parser is done with it
        if (!each(std::move(command))) return;
    }
}

// The object, continued along the names of the path from `from` (npos: the path has ended there).
void collectMatches(const std::shared_ptr<DisplayObject>& obj, std::string_view path, size_t from,
                    std::vector<std::shared_ptr<DisplayObject>>& out) {
    // npos means every name of the path has been matched, so obj itself is a match.
    if (from == std::string_view::npos) {
        out.push_back(obj);
        return;
    }
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(obj);
    if (!container) return;
    size_t next = 0;
    const std::string_view name = nameAt(path, from, next);
    // Each child with the name, or every child for "*", continues the path, so several children
    // with one name all yield matches.
    for (const auto& child : container->children())
        if (name == "*" || child->name() == name) collectMatches(child, path, next, out);
}

// Every object under `obj` whose name is the path's first (or any, for "*"), continued along the
// rest of the path, depth first.
void searchFirst(const DisplayObjectContainer& obj, std::string_view path,
                 std::vector<std::shared_ptr<DisplayObject>>& out) {
    size_t next = 0;
    const std::string_view first = nameAt(path, 0, next);
    for (const auto& child : obj.children()) {
        // The first name can match at any depth, but the rest of the path must follow as direct
        // children: "hud.score" finds a score directly under any hud. A child's own match is
        // collected before matches found deeper inside it.
        if (first == "*" || child->name() == first) collectMatches(child, path, next, out);
        if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) searchFirst(*container, path, out);
    }
}

const DisplayObject* firstHidden(const DisplayObject& obj) {
    // Walks from the object up through its ancestors and returns the nearest invisible one, which
    // may be the object itself.
    for (const DisplayObject* o = &obj; o; o = o->parent())
        if (!o->visible()) return o;
    return nullptr;
}

void dumpObject(const DisplayObject& obj, int depth, std::ostringstream& out) {
    // Each object gives one line, indented two spaces per depth. The line holds the name or
    // "(unnamed)", the class, and for clips "frame N/TOTAL" with any label in quotes. Then come
    // visible or hidden and the stage bounds as X,Y WxH to two decimals, with the children on the
    // lines that follow.
    out << std::string(depth * 2, ' ') << (obj.name().empty() ? "(unnamed)" : obj.name()) << ' ' << obj.className();
    if (auto clip = dynamic_cast<const MovieClip*>(&obj)) {
        out << " frame " << clip->currentFrame() << '/' << clip->totalFrames();
        std::string label = clip->currentLabel();
        if (!label.empty()) out << " \"" << label << '"';
    }
    out << (obj.visible() ? " visible" : " hidden");
    Rectangle b = stageBounds(obj);
    out << " bounds " << formatNumber(b.x) << ',' << formatNumber(b.y) << ' ' << formatNumber(b.width) << 'x'
        << formatNumber(b.height) << '\n';
    if (auto container = dynamic_cast<const DisplayObjectContainer*>(&obj))
        for (const auto& child : container->children()) dumpObject(*child, depth + 1, out);
}

}  // namespace

// what() is the one-line "file:line: message" text, and the three parts are also kept separately.
ScriptSyntaxError::ScriptSyntaxError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(oneLine(file + ":" + std::to_string(line) + ": " + message)), file_(file), line_(line),
      message_(message) {}

std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    parseEach(text, fileName, [&](ScriptCommand&& c) {
        commands.push_back(std::move(c));
        return true;
    });
    return commands;
}

std::shared_ptr<DisplayObject> resolvePath(DisplayObject& root, const std::string& path) {
    auto container = dynamic_cast<DisplayObjectContainer*>(&root);
    // Only objects below the root are searched, never the root itself. A root that is not a
    // container, or a malformed path, gives null.
    if (!container || !isPath(path)) return nullptr;
    std::vector<std::shared_ptr<DisplayObject>> matches;
    searchFirst(*container, path, matches);
    // Among several matches, the first that is visible along with all its ancestors is chosen; if
    // there is none, the first match in search order is returned.
    for (const auto& m : matches)
        if (visibleWithAncestors(*m)) return m;
    return matches.empty() ? nullptr : matches.front();
}

bool visibleWithAncestors(const DisplayObject& obj) { return firstHidden(obj) == nullptr; }

Rectangle stageBounds(const DisplayObject& obj) { return obj.concatenatedMatrix().apply(obj.contentBounds(true)); }

std::string dumpTree(const DisplayObject& root) {
    std::ostringstream out;
    dumpObject(root, 0, out);
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// The runner

// Stops the run with an exit status and a message.
struct ScriptRunner::Failure {
    int status;
    std::string message;
};

struct ScriptRunner::Shots {
    Renderer renderer;
};

// The frame count starts at the frames already run, so the first step runs frame framesBefore + 1
// at that frame's time.
ScriptRunner::ScriptRunner(ScriptOptions options) : options_(std::move(options)), frames_(options_.framesBefore) {}

ScriptRunner::~ScriptRunner() = default;

// Integer division truncates, so frame k runs at floor(k × 1000 / kFrameRate) milliseconds.
int64_t ScriptRunner::frameTimeMs(int64_t k) { return k * 1000 / Runtime::kFrameRate; }

std::ostream& ScriptRunner::out() { return options_.out ? *options_.out : std::cout; }
std::ostream& ScriptRunner::err() { return options_.err ? *options_.err : std::cerr; }

int ScriptRunner::runText(const std::string& text, const std::string& fileName) {
    // Every line is read before the first one runs, so that a mistake anywhere stops the script
    // before it starts. The commands are not kept: each line is read again when its turn comes, so
    // that a script of millions of lines costs its own text and no record for each line.
    try {
        // The callback accepts every command, so this pass can only fail at the first bad line,
        // and status 2 then means that no command has run.
        parseEach(text, fileName, [](ScriptCommand&&) { return true; });
    } catch (const ScriptSyntaxError& e) {
        err() << e.what() << '\n';
        return 2;
    }
    int status = 0;
    parseEach(text, fileName, [&](ScriptCommand&& c) {
        status = run(c, fileName);
        return status == 0;
    });
    return status;
}

int ScriptRunner::run(const ScriptCommand& c, const std::string& fileName) {
    // The command and what it found quote the script and the game, which may hold anything.
    auto report = [&](const std::string& message) {
        // The message reads "file:line: command: message", with long commands cut by shown and the
        // whole text forced onto one line.
        err() << oneLine(fileName + ":" + std::to_string(c.line) + ": " + shown(c.source) + ": " + message) << '\n';
    };
    try {
        execute(c);
    } catch (const Failure& f) {
        report(f.message);
        return f.status;
    } catch (const ArtworkError& e) {
        report(std::string("artwork error: ") + e.what());
        return 2;
    } catch (const std::exception& e) {
        report(std::string("the game failed: ") + e.what());
        return 1;
    }
    return 0;
}

void ScriptRunner::step() {
    // The count is raised before the time is taken, so a step after k frames runs frame k + 1 at
    // frameTimeMs(k + 1).
    ++frames_;
    int64_t now = frameTimeMs(frames_);
    // A runFrame hook replaces the runtime entirely. Otherwise the runtime's clock is set to the
    // frame time only when it is a VirtualClock, and then one frame runs.
    if (options_.runFrame) {
        options_.runFrame(now);
        return;
    }
    Runtime& rt = Runtime::current();
    if (auto* clock = dynamic_cast<VirtualClock*>(&rt.clock())) clock->set(now);
    rt.frame();
}

std::shared_ptr<DisplayObject> ScriptRunner::root() {
    auto main = Runtime::current().mainTimeline();
    // Without a main timeline, no command that looks at the display tree can run, and the status
    // is 2.
    if (!main) throw Failure{2, "there is no main timeline (the artwork was not started)"};
    return main;
}

void ScriptRunner::pointer(PointerEvent::Kind kind, double x, double y) {
    // Only queues the event; each pointer command calls step afterwards, so that a frame runs with
    // the event queued.
    Runtime::current().queuePointer({kind, x, y});
}

bool ScriptRunner::pointAt(const ScriptPosition& pos, double& x, double& y, std::string& found) {
    if (pos.path.empty()) {
        x = pos.x;
        y = pos.y;
        return true;
    }
    auto obj = resolvePath(*root(), pos.path);
    if (!obj) {
        found = "the path " + shown(pos.path) + " resolved to nothing";
        return false;
    }
    Rectangle b = stageBounds(*obj);
    // A path aims at the centre of the object's stage bounds: bounds at 10,20 sized 100x40 give
    // the point 60,40.
    x = b.x + b.width / 2;
    y = b.y + b.height / 2;
    return true;
}

bool ScriptRunner::screenshot(const std::string& path, std::string& error) {
    if (options_.screenshot) return options_.screenshot(path, error);
    // The renderer is built on the first screenshot and kept for later ones; a screenshot hook
    // bypasses it.
    if (!shots_) shots_ = std::make_unique<Shots>();
    return writeStagePng(shots_->renderer, *Runtime::current().stage(), path, &error);
}

namespace {

std::string describe(const ScriptCondition& c) {
    switch (c.kind) {
        case ScriptCondition::Kind::Label: return "the main timeline at label \"" + shown(c.text) + "\"";
        case ScriptCondition::Kind::Frame: return shown(c.path) + " on frame " + std::to_string(c.frame);
        case ScriptCondition::Kind::Visible: return shown(c.path) + " visible";
        case ScriptCondition::Kind::Hidden: return shown(c.path) + " hidden";
        case ScriptCondition::Kind::Exists: return shown(c.path) + " to exist";
        case ScriptCondition::Kind::Missing: return shown(c.path) + " to be missing";
        case ScriptCondition::Kind::Prop: return shown(c.path) + " " + shown(c.text) + " " + formatNumber(c.value, 4);
        case ScriptCondition::Kind::Trace: return "a trace line containing \"" + shown(c.text) + "\"";
    }
    return "";
}

}  // namespace

bool ScriptRunner::holds(const ScriptCondition& c, std::string& found) {
    // Trace conditions are checked before root() is called, so they hold or fail even when there
    // is no main timeline. Any trace line recorded so far that contains the text satisfies the
    // condition.
    if (c.kind == ScriptCondition::Kind::Trace) {
        const auto& lines = Runtime::current().traceLines();
        for (const auto& line : lines)
            if (line.find(c.text) != std::string::npos) return true;
        found = lines.empty() ? "no trace lines"
                              : std::to_string(lines.size()) + " trace lines, the last \"" + lines.back() + "\"";
        return false;
    }
    auto main = root();
    if (c.kind == ScriptCondition::Kind::Label) {
        auto clip = std::dynamic_pointer_cast<MovieClip>(main);
        // A main timeline that is not a movie clip has the empty label and is reported as being on
        // frame 0.
        std::string label = clip ? clip->currentLabel() : "";
        if (label == c.text) return true;
        found = "label \"" + label + "\" on frame " + std::to_string(clip ? clip->currentFrame() : 0);
        return false;
    }
    auto obj = resolvePath(*main, c.path);
    // Missing holds exactly when the path resolves to nothing; every other kind fails in that
    // case.
    if (c.kind == ScriptCondition::Kind::Missing) {
        if (!obj) return true;
        found = "the path resolved to " + displayPath(obj.get());
        return false;
    }
    if (!obj) {
        found = "the path " + shown(c.path) + " resolved to nothing";
        return false;
    }
    std::string name = displayPath(obj.get());
    const DisplayObject* hidden = firstHidden(*obj);
    switch (c.kind) {
        case ScriptCondition::Kind::Exists: return true;
        case ScriptCondition::Kind::Visible:
            if (!hidden) return true;
            // When an ancestor hides the object, the message names that ancestor too.
            found = name + " hidden" + (hidden == obj.get() ? "" : " (by " + displayPath(hidden) + ")");
            return false;
        case ScriptCondition::Kind::Hidden:
            if (hidden) return true;
            found = name + " visible";
            return false;
        case ScriptCondition::Kind::Prop: {
            // The property is read by name and converted to a number. A value that converts to NaN
            // is never within the tolerance, so the condition fails.
            const double value = obj->get(c.text).toNumber();
            if (std::abs(value - c.value) <= ScriptCondition::kPropTolerance) return true;
            found = name + " " + shown(c.text) + " " + formatNumber(value, 4);
            return false;
        }
        case ScriptCondition::Kind::Frame: {
            auto clip = std::dynamic_pointer_cast<MovieClip>(obj);
            if (!clip) {
                found = name + " is a " + obj->className() + ", not a movie clip";
                return false;
            }
            if (clip->currentFrame() == c.frame) return true;
            found = name + " on frame " + std::to_string(clip->currentFrame());
            std::string label = clip->currentLabel();
            if (!label.empty()) found += " (label \"" + label + "\")";
            return false;
        }
        default: return false;
    }
}

void ScriptRunner::execute(const ScriptCommand& c) {
    using Op = ScriptCommand::Op;
    using Kind = PointerEvent::Kind;
    double x = 0, y = 0;
    std::string found;
    auto point = [&](const ScriptPosition& pos) {
        if (!pointAt(pos, x, y, found)) throw Failure{1, found};
    };
    switch (c.op) {
        case Op::Frames:
            for (int64_t i = 0; i < c.count; ++i) step();
            break;
        case Op::Wait: {
            int64_t start = nowMs();
            while (nowMs() - start < c.count) step();
            break;
        }
        case Op::Move:
        case Op::Down:
        case Op::Up:
            point(c.from);
            pointer(c.op == Op::Move ? Kind::Move : c.op == Op::Down ? Kind::Down : Kind::Up, x, y);
            step();
            break;
        case Op::Tap:
            // A tap is a move and a press in one frame, then a release in the next: two frames in
            // all.
            point(c.from);
            pointer(Kind::Move, x, y);
            pointer(Kind::Down, x, y);
            step();
            pointer(Kind::Up, x, y);
            step();
            break;
        case Op::Drag: {
            // Both positions are resolved before any event is queued, so a path that fails to
            // resolve sends nothing.
            point(c.from);
            double fromX = x, fromY = y;
            point(c.to);
            double toX = x, toY = y;
            pointer(Kind::Move, fromX, fromY);
            pointer(Kind::Down, fromX, fromY);
            step();
            // Move i lands at from + (to − from) × i / kDragSteps, so the last move reaches the
            // target exactly. With the press and the release, the drag takes kDragSteps + 2
            // frames.
            for (int i = 1; i <= kDragSteps; ++i) {
                double t = static_cast<double>(i) / kDragSteps;
                pointer(Kind::Move, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
                step();
            }
            pointer(Kind::Up, toX, toY);
            step();
            break;
        }
        case Op::Expect:
            if (!holds(c.condition, found)) throw Failure{1, "expected " + describe(c.condition) + ", found " + found};
            break;
        case Op::Until: {
            int64_t start = nowMs();
            // The condition is checked before each step. A condition that already holds passes
            // without running a frame, and a time-out of 0 fails at once unless the condition
            // holds.
            while (!holds(c.condition, found)) {
                int64_t waited = nowMs() - start;
                if (waited >= c.count)
                    throw Failure{1, "timed out after " + std::to_string(waited) + " ms waiting for " +
                                         describe(c.condition) + ", found " + found};
                step();
            }
            break;
        }
        case Op::Screenshot: {
            std::string error;
            if (!screenshot(c.file, error))
                throw Failure{2, "cannot write the screenshot: " + (error.empty() ? c.file : error)};
            break;
        }
        case Op::Dump:
            // The dump starts at the stage, not at the main timeline, so the whole display tree is
            // shown.
            out() << dumpTree(*Runtime::current().stage()) << std::flush;
            break;
    }
}

}  // namespace platform::headless
