// Reads the drawings and texts of the artwork (drawing_reader.h).
#include "platform/artwork/drawing_reader.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform::artwork {
namespace {

// ---------------------------------------------------------------------------------------------
// Drawings

// A gradient box as the runtime defines it: the unit gradient square (-819.2..819.2) fitted to
// the box and turned by `angle` degrees (90: top to bottom), so a gradient at 90 degrees spans
// the box's height.
Matrix gradientBox(double x, double y, double wd, double ht, double angleDeg) {
    // sx and sy fit the 1638.4-unit square to the box; rotation comes before the move to the box's
    // centre. For box (0, 0, 200, 100) at angle 0 the matrix is (0.122, 0, 0, 0.061, 100, 50), so
    // colour runs over x 0..200.
    double r = angleDeg * M_PI / 180.0, sx = wd / 1638.4, sy = ht / 1638.4;
    return {std::cos(r) * sx, std::sin(r) * sy, -std::sin(r) * sx, std::cos(r) * sy, x + wd / 2, y + ht / 2};
}

void applyFill(const Where& w, const json& v, Graphics& g) {
    // A plain string is a solid fill, with the alpha taken from its colour.
    if (v.is_string()) {
        auto [rgb, alpha] = colour(w, v, "fill");
        g.beginFill(rgb, alpha);
        return;
    }
    expectObject(w, v, "fill");
    // Keys are checked first, so an unknown key is reported before a missing one.
    allowKeys(w, v, {"linear", "radial", "box", "angle"}, "gradient fill");
    bool linear = v.contains("linear");
    // Comparing the two tests refuses both "neither" and "both".
    if (linear == v.contains("radial")) w.fail("a gradient fill needs one of \"linear\" or \"radial\"");
    // Requiring at least two stops also keeps the divisor below above zero.
    const json& list = expectArray(w, v[linear ? "linear" : "radial"], "gradient stops", 2);
    std::vector<GradientStop> stops;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& s = list[i];
        // Three bare colours get ratios 0, 127.5 and 255.
        double ratio = 255.0 * i / (list.size() - 1);  // plain colours spread evenly
        const json* c = &s;
        if (s.is_array()) {
            if (s.size() != 2) w.fail("a gradient stop is \"#colour\" or [\"#colour\", position 0..1]");
            c = &s[0];
            // A [colour, position] stop sets its own ratio as position times 255, so 0.5 gives
            // 127.5.
            ratio = 255.0 * number(w, s[1], "gradient stop position");
        }
        auto [rgb, alpha] = colour(w, *c, "gradient stop colour");
        stops.push_back({rgb, alpha, ratio});
    }
    if (!v.contains("box")) w.fail("a gradient fill needs \"box\": [x, y, width, height]");
    auto b = numbers(w, v["box"], "gradient box", 4);
    double angle = v.contains("angle") ? number(w, v["angle"], "gradient angle") : 0;
    g.beginGradientFill(linear ? Fill::Kind::Linear : Fill::Kind::Radial, std::move(stops),
                        gradientBox(b[0], b[1], b[2], b[3], angle));
}

// An SVG-like path of absolute commands: M x y, L x y, Q cx cy x y, C c1x c1y c2x c2y x y, Z.
// Numbers after a command repeat it (after M they are lines).
void drawPath(const Where& w, const std::string& path, Graphics& g) {
    std::vector<std::string> tokens;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) tokens.push_back(cur);
        cur.clear();
    };
    for (char c : path) {
        // Every letter except 'e' is a command token. A lowercase 'e' stays inside a number, for
        // exponents such as 1e-3.
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e') {
            flush();
            tokens.emplace_back(1, c);
        } else if (c == ' ' || c == ',' || c == '\n' || c == '\t') {
            flush();
        } else if (c == '-' && !cur.empty() && cur.back() != 'e') {
            flush();
            cur = c;
        } else {
            cur += c;
        }
    }
    flush();

    char cmd = 0;
    size_t i = 0;
    // The whole token must parse, so "1.2.3" is refused. A command letter met here, as in "M 10
    // L", fails as not a number.
    auto next = [&]() -> double {
        if (i >= tokens.size()) w.fail("path " + quote(path) + ": command " + std::string(1, cmd) + " lacks numbers");
        try {
            size_t used = 0;
            double d = std::stod(tokens[i], &used);
            if (used != tokens[i].size()) throw std::invalid_argument("");
            ++i;
            return d;
        } catch (const std::exception&) {
            w.fail("path " + quote(path) + ": " + quote(tokens[i]) + " is not a number");
        }
    };
    double startX = 0, startY = 0;
    while (i < tokens.size()) {
        if (std::isalpha(static_cast<unsigned char>(tokens[i][0]))) {
            cmd = tokens[i][0];
            ++i;
        } else if (cmd == 'M') {
            cmd = 'L';
        } else if (cmd == 0 || cmd == 'Z') {
            w.fail("path " + quote(path) + " must start with M");
        }
        switch (cmd) {
            case 'M': {
                double x = next(), y = next();
                g.moveTo(x, y);
                startX = x, startY = y;
                break;
            }
            case 'L': {
                double x = next(), y = next();
                g.lineTo(x, y);
                break;
            }
            case 'Q': {
                double cx = next(), cy = next(), x = next(), y = next();
                g.curveTo(cx, cy, x, y);
                break;
            }
            case 'C': {
                double a = next(), b = next(), c = next(), d = next(), x = next(), y = next();
                g.cubicCurveTo(a, b, c, d, x, y);
                break;
            }
            // Draws back to the last M point and reads no numbers; it does not move the pen.
            case 'Z':
                g.lineTo(startX, startY);
                break;
            default:
                w.fail("path " + quote(path) + ": unknown command \"" + std::string(1, cmd) + "\" (use M, L, Q, C, Z)");
        }
    }
}

const std::set<std::string> kShapeKeys = {"rect", "roundRect", "circle", "ellipse", "path", "poly"};

// One drawing item: {"fill": ..., "line": [width, "#colour"], <one shape>: ...}.
void drawItem(const Where& w, const json& item, Graphics& g) {
    expectObject(w, item, "a drawing item");
    std::set<std::string> allowed = kShapeKeys;
    allowed.insert({"fill", "line"});
    allowKeys(w, item, allowed, "a drawing item");
    std::string shape;
    // Every key is scanned, so two shapes are refused rather than one being picked.
    for (const auto& [key, value] : item.items()) {
        if (!kShapeKeys.count(key)) continue;
        if (!shape.empty()) w.fail("a drawing item has two shapes, \"" + shape + "\" and \"" + key + "\"");
        shape = key;
    }
    if (shape.empty()) w.fail("a drawing item needs a shape (rect, roundRect, circle, ellipse, path or poly)");

    // Without "line" the outline is cleared, and without "fill" the fill is ended, so no style
    // carries over from the previous item.
    if (item.contains("line")) {
        auto l = expectArray(w, item["line"], "line", 2);
        // expectArray only sets a minimum; this makes it exactly two.
        if (l.size() != 2) w.fail("line is [width, \"#colour\"]");
        auto [rgb, alpha] = colour(w, l[1], "line colour");
        g.lineStyle(number(w, l[0], "line width"), rgb, alpha);
    } else {
        g.lineStyle();
    }
    if (item.contains("fill")) applyFill(w, item["fill"], g);
    else g.endFill();

    const json& v = item[shape];
    if (shape == "rect") {
        auto r = numbers(w, v, "rect", 4);
        g.drawRect(r[0], r[1], r[2], r[3]);
    } else if (shape == "roundRect") {
        auto r = numbers(w, v, "roundRect", 5);
        // The fifth number is doubled for drawRoundRect's corner argument: [0, 0, 100, 40, 8]
        // passes 16.
        g.drawRoundRect(r[0], r[1], r[2], r[3], 2 * r[4]);
    } else if (shape == "circle") {
        auto c = numbers(w, v, "circle", 3);
        g.drawCircle(c[0], c[1], c[2]);
    } else if (shape == "ellipse") {
        auto e = numbers(w, v, "ellipse", 4);
        // Centre and radii become a bounding box: [50, 30, 20, 10] gives drawEllipse(30, 20, 40,
        // 20).
        g.drawEllipse(e[0] - e[2], e[1] - e[3], 2 * e[2], 2 * e[3]);
    } else if (shape == "path") {
        drawPath(w, string(w, v, "path"), g);
    } else {  // poly: a closed polygon [x1, y1, x2, y2, ...]
        // At least three points, given in pairs. The final lineTo returns to the first point so
        // the outline closes.
        expectArray(w, v, "poly", 6);
        if (v.size() % 2) w.fail("poly needs pairs of numbers");
        for (size_t i = 0; i < v.size(); i += 2) {
            double x = number(w, v[i], "poly"), y = number(w, v[i + 1], "poly");
            if (i == 0) g.moveTo(x, y);
            else g.lineTo(x, y);
        }
        g.lineTo(number(w, v[0], "poly"), number(w, v[1], "poly"));
    }
    // Ends the fill begun by applyFill for this shape alone.
    g.endFill();
}

}  // namespace

// Items are drawn in order into one Graphics. The first faulty item throws an ArtworkError, and
// the items before it stay drawn.
void drawAll(const Where& w, const json& list, Graphics& g) {
    expectArray(w, list, "draw");
    for (const auto& item : list) drawItem(w, item, g);
}

// ---------------------------------------------------------------------------------------------
// Text

const std::set<std::string> kTextKeys = {"text", "font", "size", "color", "bold", "align", "box"};

TextDef readText(const Where& w, const json& v) {
    TextDef t;
    t.text = string(w, v.at("text"), "text");
    // The byte limit is checked before any other key is read.
    if (t.text.size() > Limits::kMaxTextBytes)
        w.fail("a text of " + std::to_string(t.text.size()) + " bytes, more than " +
               std::to_string(Limits::kMaxTextBytes));
    if (v.contains("font")) t.format.font = string(w, v["font"], "font");
    if (v.contains("size")) t.format.size = number(w, v["size"], "size");
    if (v.contains("color")) t.format.color = colour(w, v["color"], "color").first;
    if (v.contains("bold")) t.format.bold = boolean(w, v["bold"], "bold");
    if (v.contains("align")) {
        std::string a = string(w, v["align"], "align");
        if (a == "left") t.format.align = TextFormat::Align::Left;
        else if (a == "center") t.format.align = TextFormat::Align::Center;
        else if (a == "right") t.format.align = TextFormat::Align::Right;
        else w.fail("align must be \"left\", \"center\" or \"right\", not \"" + a + "\"");
    }
    if (v.contains("box")) {
        auto b = numbers(w, v["box"], "box", 2);
        t.width = b[0];
        t.height = b[1];
    } else {
        // Without a box, height is 1.4 times the font size read above, and width keeps TextDef's
        // value. A size of 20 gives a height of 28.
        t.height = t.format.size * 1.4;
    }
    return t;
}

}  // namespace platform::artwork
