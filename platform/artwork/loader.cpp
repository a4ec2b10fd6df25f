// The artwork loader: JSON symbol files to SymbolDefs. The format is described in
// assets/README.md; this file follows it for files, symbols, children and their motion keys.
// Drawings and texts are read in drawing_reader.cpp, the typed access with messages is in
// json_access.cpp and the checks on the whole library are in library_checks.cpp.
#include "platform/artwork/loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/artwork/drawing_reader.h"
#include "platform/artwork/json_access.h"
#include "platform/artwork/json_check.h"
#include "platform/artwork/library_checks.h"
#include "platform/core/regular_file.h"

namespace platform::artwork {
namespace {

namespace fs = std::filesystem;

// Nothing at that path. Anything else that keeps a file from being read (a link that loops, a
// name too long, a folder that may not be entered) is left to the reader, which names the cause.
bool notThere(const fs::path& p) {
    // The error_code keeps status from throwing. When the lookup fails for another reason the type
    // is not not_found, so this reports false and the later reader names the real cause; only a
    // true absence reads as missing.
    std::error_code ec;
    return fs::status(p, ec).type() == fs::file_type::not_found;
}

// ---------------------------------------------------------------------------------------------
// Children and motion

const std::set<std::string> kTransformKeys = {"x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible"};

// Keys are applied in this order, so "scale" sets both axes first and a "scaleX" or "scaleY" in
// the same object then overrides its own axis. Keys that are absent leave t as it was, which lets
// a motion key start from the previous key's values.
void readTransform(const Where& w, const json& v, PlacementTransform& t) {
    if (v.contains("x")) t.x = number(w, v["x"], "x");
    if (v.contains("y")) t.y = number(w, v["y"], "y");
    if (v.contains("scale")) t.scaleX = t.scaleY = number(w, v["scale"], "scale");
    if (v.contains("scaleX")) t.scaleX = number(w, v["scaleX"], "scaleX");
    if (v.contains("scaleY")) t.scaleY = number(w, v["scaleY"], "scaleY");
    if (v.contains("rotation")) t.rotation = number(w, v["rotation"], "rotation");
    if (v.contains("alpha")) t.alpha = number(w, v["alpha"], "alpha");
    if (v.contains("visible")) t.visible = boolean(w, v["visible"], "visible");
}

// Maps the share t of the way between two keys, from 0 to 1, to the share of the change applied.
// For example, at t = 0.5, "in" gives 0.25, "out" gives 0.75 and "inOut" gives 0.5. Any name not
// matched here, "linear" among them, returns t unchanged.
double ease(const std::string& kind, double t) {
    if (kind == "in") return t * t;
    if (kind == "out") return 1 - (1 - t) * (1 - t);
    if (kind == "inOut") return t * t * (3 - 2 * t);
    if (kind == "back") {  // overshoots a little, then settles
        const double s = 1.70158;
        // At t = 0, u = -1 and the result is -(s + 1) + s + 1 = 0. At t = 1, u = 0 and it is 1, so
        // the ends meet the keys exactly.
        double u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    return t;
}

// Starts from a, so visible, which is not mixed, keeps the earlier key's value until the later
// key's frame is reached.
PlacementTransform blend(const PlacementTransform& a, const PlacementTransform& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    PlacementTransform r = a;
    r.x = mix(a.x, b.x);
    r.y = mix(a.y, b.y);
    r.scaleX = mix(a.scaleX, b.scaleX);
    r.scaleY = mix(a.scaleY, b.scaleY);
    r.rotation = mix(a.rotation, b.rotation);
    r.alpha = mix(a.alpha, b.alpha);
    return r;
}

// One motion key: the frame it takes effect on, the full transform there, and the ease used to
// reach it from the key before.
struct Key {
    int frame;
    PlacementTransform state;
    std::string ease;
};

// A frame number written as an object key ("12").
int frameKey(const Where& w, const std::string& key, const std::string& what) {
    // A key that stoi cannot read at all, or whose value is too large for an int, falls to used =
    // 0 and so to the fault below. For example, "12" gives 12, while "12a" (2 of 3 characters
    // used), "0" and "99999999999" are refused.
    size_t used = 0;
    int f = 0;
    try {
        f = std::stoi(key, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != key.size() || f < 1) w.fail(what + ": \"" + key + "\" is not a frame number");
    return f;
}

// What the artwork has loaded so far: where each id came from, and what counts against the bounds.
struct Loaded {
    // One Loaded value is shared by every file of one loadArtwork call, so the byte and pixel
    // bounds apply to the artwork as a whole, not to each file.
    std::map<std::string, std::string> fileOfSymbol;
    size_t bytesRead = 0;      // files
    size_t timelineBytes = 0;  // frames and their placements
    uint64_t imagePixels = 0;
};

// Adds up the manifest, every symbol file and every image read so far. The message shows the bound
// in whole megabytes through the shift by 20.
void countRead(const Where& w, Loaded& loaded, size_t bytes) {
    loaded.bytesRead += bytes;
    if (loaded.bytesRead > Limits::kMaxReadBytes)
        w.fail("the artwork's files come to more than " + std::to_string(Limits::kMaxReadBytes >> 20) + " MB");
}

// One reader is made for each symbol entry of a file. Besides the symbol itself, it adds to the
// library the symbols that clips create for their own drawing and for inline children.
class SymbolReader {
public:
    SymbolReader(const fs::path& assetsDir, const std::string& file, SymbolLibrary& lib, Loaded& loaded)
        : assetsDir_(assetsDir), lib_(lib), loaded_(loaded) {
        // where_.symbol stays empty until read() has the id, so a fault before that point names
        // only the file.
        where_.file = file;
    }

    void read(const json& v) {
        expectObject(where_, v, "a symbol");
        if (!v.contains("id")) where_.fail("a symbol without \"id\"");
        auto def = std::make_shared<SymbolDef>();
        def->id = string(where_, v["id"], "id");
        def->file = where_.file;
        where_.symbol = def->id;

        // A symbol without "kind" is read as a clip.
        std::string kind = v.contains("kind") ? string(where_, v["kind"], "kind") : "clip";
        if (kind == "clip" || kind == "sprite") {
            readClip(v, *def, kind == "clip");
        } else if (kind == "shape") {
            allowKeys(where_, v, {"id", "kind", "draw"}, "a shape");
            def->kind = SymbolDef::Kind::Shape;
            if (v.contains("draw")) drawAll(where_, v["draw"], def->graphics);
            def->frames.resize(1);
        } else if (kind == "text") {
            std::set<std::string> allowed = kTextKeys;
            allowed.insert({"id", "kind"});
            allowKeys(where_, v, allowed, "a text");
            if (!v.contains("text")) where_.fail("a text symbol needs \"text\"");
            def->kind = SymbolDef::Kind::Text;
            def->text = readText(where_, v);
            def->frames.resize(1);
        } else if (kind == "button") {
            allowKeys(where_, v, {"id", "kind", "up", "over", "down", "hit"}, "a button");
            if (!v.contains("up")) where_.fail("a button needs \"up\"");
            def->kind = SymbolDef::Kind::Button;
            def->button.up = string(where_, v["up"], "up");
            // A state that is not given shows the "up" symbol.
            auto state = [&](const char* k) { return v.contains(k) ? string(where_, v[k], k) : def->button.up; };
            def->button.over = state("over");
            def->button.down = state("down");
            def->button.hit = state("hit");
            def->frames.resize(1);
        } else if (kind == "bitmap") {
            allowKeys(where_, v, {"id", "kind", "file"}, "a bitmap");
            if (!v.contains("file")) where_.fail("a bitmap needs \"file\"");
            def->kind = SymbolDef::Kind::Bitmap;
            def->bitmap = string(where_, v["file"], "file");
            // The image is read and checked while the symbol is read. Unknown symbol references,
            // by contrast, are only checked once every file is loaded.
            loadImage(def->bitmap);
            def->frames.resize(1);
        } else {
            where_.fail("unknown kind \"" + kind + "\" (clip, sprite, shape, text, button or bitmap)");
        }
        add(def);
    }

private:
    void add(const std::shared_ptr<SymbolDef>& def) {
        // fileOfSymbol catches an id that was already given during this load. lib_.find catches
        // one that the library held before the load began, which is why "the library" is named
        // when the id is fresh here. Generated ids such as "id#draw" and "id/2" go through the
        // same check.
        auto [it, fresh] = loaded_.fileOfSymbol.emplace(def->id, def->file);
        if (!fresh || lib_.find(def->id)) {
            Where w{def->file, def->id};
            w.fail("duplicated symbol id (also in " + (fresh ? std::string("the library") : it->second) + ")");
        }
        lib_.addSymbol(def);
    }

    void loadImage(const std::string& rel) {
        // An image that several bitmap symbols use is read and counted once, since the cached copy
        // returns here before any bytes or pixels are added.
        if (lib_.image(rel)) return;
        fs::path p = assetsDir_ / rel;
        if (notThere(p)) where_.fail("missing image " + quote(rel));
        std::string bytes;
        std::string fault = readRegularFile(p, Limits::kMaxReadBytes, bytes);
        if (!fault.empty()) where_.fail("image " + quote(rel) + ": " + fault);
        countRead(where_, loaded_, bytes.size());
        // The sides come from the PNG header, before anything is decoded.
        auto [width, height] = BitmapData::pngSize(bytes);
        // Both sides are checked against the bound and the pixel total before fromPng decodes
        // anything.
        if (width == 0 || height == 0) where_.fail("image " + quote(rel) + " is not a readable PNG");
        const uint32_t maxSide = BitmapData::kMaxImageSide;
        if (width > maxSide || height > maxSide)
            where_.fail("image " + quote(rel) + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " px, more than " + std::to_string(maxSide) + " a side");
        // The product is taken in 64 bits so that two large sides cannot wrap around before the
        // comparison.
        loaded_.imagePixels += uint64_t(width) * height;
        if (loaded_.imagePixels > Limits::kMaxImagePixels)
            where_.fail("the artwork's images come to more than " + std::to_string(Limits::kMaxImagePixels) + " pixels");
        auto data = BitmapData::fromPng(bytes);
        if (!data) where_.fail("image " + quote(rel) + " is not a readable PNG");
        lib_.addImage(rel, std::move(data));
    }

    void readClip(const json& v, SymbolDef& def, bool isClip) {
        std::set<std::string> allowed = {"id", "kind", "draw", "children"};
        // Only clips may have a class, a frame count, labels or sounds; a sprite with any of these
        // fails in allowKeys.
        if (isClip) allowed.insert({"class", "frames", "labels", "sounds"});
        allowKeys(where_, v, allowed, isClip ? "a clip" : "a sprite");
        def.kind = isClip ? SymbolDef::Kind::MovieClip : SymbolDef::Kind::Sprite;
        if (v.contains("class")) def.className = string(where_, v["class"], "class");

        // How many frames: given, or the last frame anything mentions.
        int total = 1;
        bool fixed = v.contains("frames");
        // An explicit count fixes the timeline. Children or labels beyond it then fail in their
        // own checks instead of making it longer.
        if (fixed) total = integer(where_, v["frames"], "frames", 1, Limits::kMaxFrames);
        const json empty = json::array();
        const json& children = v.contains("children") ? expectArray(where_, v["children"], "children") : empty;
        if (children.size() > Limits::kMaxChildren)
            where_.fail(std::to_string(children.size()) + " children, more than " + std::to_string(Limits::kMaxChildren));
        if (!fixed) {
            for (const auto& c : children) {
                // span fails on a malformed "frames" here, before readChild would see the child.
                // For example, children on [3, 8] and a label on 10 give 10 frames.
                if (c.is_object() && c.contains("frames")) total = std::max(total, span(c["frames"]).second);
            }
            if (v.contains("labels") && v["labels"].is_object()) {
                for (const auto& [label, f] : v["labels"].items()) {
                    // Frames out of range are left to the labels' own check.
                    if (f.is_number_integer() && f.get<int64_t>() > 0 && f.get<int64_t>() <= Limits::kMaxFrames)
                        total = std::max(total, static_cast<int>(f.get<int64_t>()));
                }
            }
        }
        // Counted before the resize, so an over-large timeline fails before the frames are
        // allocated.
        countTimeline(total * sizeof(FrameDef));
        def.frames.resize(total);

        readLabels(v, def);
        readSounds(v, def);

        int index = 0;
        if (v.contains("draw")) {
            // A clip's own drawing is a shape under all its children.
            auto shape = std::make_shared<SymbolDef>();
            shape->id = def.id + "#draw";
            shape->kind = SymbolDef::Kind::Shape;
            shape->file = def.file;
            shape->frames.resize(1);
            drawAll(where_, v["draw"], shape->graphics);
            add(shape);
            // The drawing gets depth 0 and children default to their 1-based index, so after the
            // stable sort it stays under every child whose depth is not set below 0.
            Placement drawing{"draw", "", shape->id, 0, {}};
            countTimeline(total * placementBytes(drawing));
            for (auto& frame : def.frames) frame.placements.push_back(drawing);
        }
        // Children are read after the labels and sounds, and after the drawing is placed, so each
        // child's default depth and id follow its position in "children".
        for (const auto& c : children) readChild(c, def, ++index);

        for (int f = 1; f <= total; ++f) {
            auto& list = def.frames[f - 1].placements;
            // stable_sort keeps the order of reading among placements of equal depth.
            std::stable_sort(list.begin(), list.end(), [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
            std::set<std::string> ids;
            for (const auto& p : list) {
                // Default ids "#1", "#2", ... and the drawing's "draw" take part in this check, so
                // an explicit id equal to one of them fails here.
                if (!ids.insert(p.id).second) where_.fail("placement id \"" + p.id + "\" twice on frame " + std::to_string(f));
            }
        }
    }

    void readLabels(const json& v, SymbolDef& def) {
        if (!v.contains("labels")) return;
        const json& labels = expectObject(where_, v["labels"], "labels");
        for (const auto& [label, f] : labels.items()) {
            // integer bounds a label to the overall frame bound, and the next line bounds it to
            // this clip's own count, which can be smaller when "frames" is given.
            int frame = integer(where_, f, "the frame of label " + quote(label), 1, Limits::kMaxFrames);
            if (frame < 1 || frame > def.totalFrames())
                where_.fail("label \"" + label + "\" on frame " + std::to_string(frame) + ", beyond the " +
                            std::to_string(def.totalFrames()) + " frames");
            std::string& slot = def.frames[frame - 1].label;
            // A frame holds one label. The same label name cannot occur twice, since the file
            // check refuses duplicate keys in one object.
            if (!slot.empty())
                where_.fail("frame " + std::to_string(frame) + " has two labels, \"" + slot + "\" and \"" + label + "\"");
            slot = label;
            def.labels[label] = frame;
        }
    }

    void readSounds(const json& v, SymbolDef& def) {
        if (!v.contains("sounds")) return;
        const json& sounds = expectObject(where_, v["sounds"], "sounds");
        for (const auto& [name, frames] : sounds.items()) {
            const fs::path file = assetsDir_ / "sounds" / (name + ".wav");
            const std::string shown = quote(name);  // "name", cut when long
            // quote wraps the name in quotes and may shorten it; substr strips those quotes for
            // the path. For example, boom is shown as "boom" (sounds/boom.wav).
            const std::string named = shown + " (sounds/" + shown.substr(1, shown.size() - 2) + ".wav)";
            if (notThere(file)) where_.fail("missing sound " + named);
            // A FIFO, a device, a link that loops: the sound reader would refuse it, so does this.
            if (std::string fault = RegularFile(file).fault(); !fault.empty()) where_.fail("sound " + named + ": " + fault);
            std::vector<int> list;
            // Either a list of frames, one entry per frame, or a single frame number.
            if (frames.is_array()) {
                for (const auto& f : frames)
                    list.push_back(integer(where_, f, "the frame of sound " + quote(name), 1, Limits::kMaxFrames));
            } else {
                list.push_back(integer(where_, frames, "the frame of sound " + quote(name), 1, Limits::kMaxFrames));
            }
            for (int frame : list) {
                if (frame < 1 || frame > def.totalFrames())
                    where_.fail("sound \"" + name + "\" on frame " + std::to_string(frame) + ", beyond the " +
                                std::to_string(def.totalFrames()) + " frames");
                std::string& slot = def.frames[frame - 1].sound;
                // A frame plays at most one sound, whether the two come from different names or
                // from the same frame listed twice.
                if (!slot.empty()) where_.fail("frame " + std::to_string(frame) + " has two sounds");
                slot = name;
            }
        }
    }

    // "frames": n (one frame) or [first, last]; absent: all frames.
    std::pair<int, int> span(const json& v) const {
        if (v.is_number_integer()) {
            int f = integer(where_, v, "frames of a child", 1, Limits::kMaxFrames);
            return {f, f};
        }
        // Otherwise the value must be a list of two numbers. Whether first is not after last is
        // left to readChild.
        auto s = numbers(where_, v, "frames of a child", 2);
        for (double f : s) {
            // A list may hold 2.0, which passes, but 2.5 or 0 fail here.
            if (f != std::floor(f) || f < 1 || f > Limits::kMaxFrames)
                where_.fail("frames of a child must be whole numbers from 1 to " + std::to_string(Limits::kMaxFrames));
        }
        return {static_cast<int>(s[0]), static_cast<int>(s[1])};
    }

    static size_t placementBytes(const Placement& p) {
        // An estimate of what one copy of the placement costs; each frame it covers stores its own
        // copy.
        return sizeof(Placement) + p.id.size() + p.name.size() + p.symbol.size();
    }

    void countTimeline(size_t bytes) {
        // Shared with every other clip of the load through loaded_, so many small timelines count
        // against the same bound.
        loaded_.timelineBytes += bytes;
        if (loaded_.timelineBytes > Limits::kMaxTimelineBytes)
            where_.fail("the artwork's timelines come to more than " + std::to_string(Limits::kMaxTimelineBytes >> 20) +
                        " MB (each frame holds its own copy of every child on it)");
    }

    void readChild(const json& c, SymbolDef& def, int index) {
        expectObject(where_, c, "a child");
        std::set<std::string> allowed = kTransformKeys;
        allowed.insert({"symbol", "draw", "text", "name", "id", "frames", "depth", "keys"});
        allowKeys(where_, c, allowed, "a child");
        std::string name = c.contains("name") ? string(where_, c["name"], "name") : "";
        std::string label = name.empty() ? "child " + std::to_string(index) : "child " + quote(name);

        // Each contains yields a bool, so the sum counts the sources that are present. Both none
        // and two or more are refused.
        int sources = c.contains("symbol") + c.contains("draw") + c.contains("text");
        if (sources != 1) where_.fail(label + " needs exactly one of \"symbol\", \"draw\" or \"text\"");
        std::string symbol;
        if (c.contains("symbol")) {
            symbol = string(where_, c["symbol"], "symbol");
        } else {
            // An inline drawing or text becomes a symbol of its own.
            auto inner = std::make_shared<SymbolDef>();
            // The generated id joins the parent's id and the child's 1-based position, as in
            // "hero/3", so it is unique as long as no symbol of that id is written.
            inner->id = def.id + "/" + std::to_string(index);
            inner->file = def.file;
            inner->frames.resize(1);
            if (c.contains("draw")) {
                inner->kind = SymbolDef::Kind::Shape;
                drawAll(where_, c["draw"], inner->graphics);
            } else {
                const json& t = expectObject(where_, c["text"], "text");
                allowKeys(where_, t, kTextKeys, "a text");
                if (!t.contains("text")) where_.fail(label + ": inline text needs \"text\"");
                inner->kind = SymbolDef::Kind::Text;
                inner->text = readText(where_, t);
            }
            add(inner);
            symbol = inner->id;
        }

        int total = def.totalFrames();
        // A child without "frames" appears on all frames of the clip. The bound check below also
        // catches a span such as [5, 3].
        auto [first, last] = c.contains("frames") ? span(c["frames"]) : std::pair{1, total};
        if (first < 1 || last > total || first > last)
            where_.fail(label + ": frames " + std::to_string(first) + ".." + std::to_string(last) + " outside 1.." +
                        std::to_string(total));

        Placement p;
        // Defaults to "#" and the 1-based index, and the depth defaults to the index as well, so
        // children without either stack in the order they are written.
        p.id = c.contains("id") ? string(where_, c["id"], "id") : "#" + std::to_string(index);
        p.name = name;
        p.symbol = symbol;
        p.depth = c.contains("depth") ? integer(where_, c["depth"], "depth") : index;
        readTransform(where_, c, p.transform);

        // Motion keys: each key changes some values from its frame on; values between two keys
        // move with the ease named on the later key.
        std::vector<Key> keys{{first, p.transform, "linear"}};
        if (c.contains("keys")) {
            // JSON object keys come back in text order, where "10" sorts before "2". The map
            // orders keys by frame number instead.
            std::map<int, const json*> ordered;
            for (const auto& [frameText, k] : expectObject(where_, c["keys"], "keys").items()) {
                int f = frameKey(where_, frameText, label + " keys");
                if (f < first || f > last)
                    where_.fail(label + ": key on frame " + std::to_string(f) + " outside its frames " +
                                std::to_string(first) + ".." + std::to_string(last));
                // Every key's frame is checked before any key's content is read.
                ordered[f] = &k;
            }
            for (const auto& [f, k] : ordered) {
                expectObject(where_, *k, "a key");
                std::set<std::string> keyKeys = kTransformKeys;
                keyKeys.insert("ease");
                allowKeys(where_, *k, keyKeys, "a key");
                // Starts from the previous key's full state, so a key changes only the values it
                // names and keeps all others.
                Key key{f, keys.back().state, "linear"};
                readTransform(where_, *k, key.state);
                if (k->contains("ease")) {
                    key.ease = string(where_, (*k)["ease"], "ease");
                    static const std::set<std::string> eases = {"linear", "in", "out", "inOut", "back"};
                    if (!eases.count(key.ease))
                        where_.fail(label + ": unknown ease \"" + key.ease + "\" (linear, in, out, inOut, back)");
                }
                // A key on the child's first frame replaces the starting key instead of adding a
                // second key on the same frame.
                if (f == first) keys.front() = key;
                else keys.push_back(key);
            }
        }
        // Counted before the copies are pushed, one for each frame from first to last.
        countTimeline(static_cast<size_t>(last - first + 1) * placementBytes(p));
        size_t k = 0;
        for (int f = first; f <= last; ++f) {
            while (k + 1 < keys.size() && keys[k + 1].frame <= f) ++k;
            // Between two keys the transform is blended. For example, with x 0 on frame 1 and a
            // key x 100 on frame 5, frame 3 gets t = 2 / 4 = 0.5, and a linear ease gives x = 50.
            if (k + 1 < keys.size()) {
                const Key& a = keys[k];
                const Key& b = keys[k + 1];
                p.transform = blend(a.state, b.state, ease(b.ease, double(f - a.frame) / (b.frame - a.frame)));
            } else {
                // After the last key its state holds to the child's last frame.
                p.transform = keys[k].state;
            }
            def.frames[f - 1].placements.push_back(p);
        }
    }

    fs::path assetsDir_;
    SymbolLibrary& lib_;
    Loaded& loaded_;
    Where where_;
};

// ---------------------------------------------------------------------------------------------
// Files

// Parses JSON, rejecting a key that appears twice in one object (JSON readers keep the last one
// silently, which would hide a duplicated label) and nesting deeper than the bound, before
// anything is built.
json parseFile(const fs::path& path, const std::string& shown, Loaded& loaded) {
    Where w{shown, ""};
    std::string text;
    // The file bound applies to each file, while countRead below adds the file to the artwork-wide
    // total.
    std::string fault = readRegularFile(path, Limits::kMaxFileBytes, text);
    if (!fault.empty()) w.fail(fault);
    countRead(w, loaded, text.size());

    JsonCheck check(Limits::kMaxJsonDepth, /*refuseDuplicateKeys=*/true);
    // The text is built only after the one-pass check passes. Each fail case does not return, so
    // no case falls through into the next.
    switch (check.run(text)) {
        case JsonCheck::Fault::None: return json::parse(text);
        case JsonCheck::Fault::TooDeep: w.fail("JSON nested deeper than " + std::to_string(Limits::kMaxJsonDepth) + " levels");
        case JsonCheck::Fault::DuplicateKey: w.fail("duplicate key " + quote(check.duplicateKey()));
        // "parse error at line 3, column 5: ..."; a number too large for a double is malformed too.
        case JsonCheck::Fault::Malformed: w.fail("malformed JSON: " + check.reason());
    }
    // Only reached for a Fault value that none of the cases above match.
    return {};
}

// The symbol files that the folder's manifest lists. Nothing else in the folder is looked at: a
// folder without a manifest is not artwork, whatever else it holds.
std::vector<std::string> listFiles(const fs::path& dir, const std::string& dirShown, Loaded& loaded) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) Where{dirShown, ""}.fail("no such assets folder");
    fs::path manifest = dir / "manifest.json";
    // symlink_status counts a link as present even when it points nowhere, so such a manifest
    // reaches parseFile, whose reader names the cause.
    if (!fs::exists(fs::symlink_status(manifest, ec)))
        Where{dirShown, ""}.fail("the folder has no manifest.json, the list of its symbol files");
    std::string shown = dirShown + "/manifest.json";
    Where w{shown, ""};
    json m = parseFile(manifest, shown, loaded);
    expectObject(w, m, "the manifest");
    allowKeys(w, m, {"files"}, "the manifest");
    if (!m.contains("files")) w.fail("the manifest needs \"files\"");
    std::vector<std::string> files;
    // File names are kept as written and are later joined to the folder as paths relative to it.
    for (const auto& f : expectArray(w, m["files"], "files")) files.push_back(string(w, f, "a file name"));
    return files;
}

}  // namespace
}  // namespace platform::artwork

namespace platform {

void loadArtwork(const std::string& assetsDir, SymbolLibrary& lib) {
    using namespace artwork;
    // An input such as "art/" normalizes to a path with an empty file name; the next line steps
    // back to "art" so that messages start with the folder's name.
    fs::path dir = fs::path(assetsDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    const std::string dirShown = dir.filename().string();

    Loaded loaded;
    // Files are read in manifest order, and symbols in file order. Whichever of two equal ids
    // comes later is the one reported as duplicated.
    for (const auto& rel : listFiles(dir, dirShown, loaded)) {
        std::string shown = dirShown + "/" + rel;
        Where w{shown, ""};
        fs::path path = dir / rel;
        if (notThere(path)) w.fail("missing file");
        json doc = parseFile(path, shown, loaded);
        expectObject(w, doc, "a symbol file");
        allowKeys(w, doc, {"symbols"}, "a symbol file");
        if (!doc.contains("symbols")) w.fail("a symbol file needs \"symbols\"");
        for (const auto& s : expectArray(w, doc["symbols"], "symbols")) {
            // A fresh reader for each symbol starts with an empty symbol name for its messages,
            // while lib and loaded carry over from one symbol to the next.
            SymbolReader(dir, shown, lib, loaded).read(s);
        }
    }
    // References are checked first because the nesting check looks up each referenced symbol and
    // visits it directly.
    checkReferences(lib);
    checkNesting(lib);
}

}  // namespace platform
