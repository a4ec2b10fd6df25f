/*
 * Checks a loaded symbol library against the class registry and throws ArtworkError at the first
 * fault found. Symbols are visited in sorted order. For each, frame labels must be unique and
 * agree with the label table, and every placement and button state must name an existing symbol. A
 * symbol with a class name must name a registered class, and that class's required children and
 * numbered series are resolved on the symbol's frames through dotted child paths. Nothing is
 * modified.
 */
#include "platform/artwork/validate.h"

#include <algorithm>
#include <set>

#include "platform/core/escape_controls.h"
#include "platform/core/symbol_library.h"

namespace platform {
namespace {

// Instance names placed on any frame of a symbol.
std::set<std::string> childNames(const SymbolDef& def) {
    // The set keeps a name placed on several frames only once and returns the names sorted.
    std::set<std::string> names;
    for (const auto& frame : def.frames) {
        for (const auto& p : frame.placements) {
            if (!p.name.empty()) names.insert(p.name);
        }
    }
    return names;
}

// Frames are searched in order, so a name reused on later frames resolves to its earliest
// placement; null when no frame carries it.
const Placement* findChild(const SymbolDef& def, const std::string& name) {
    for (const auto& frame : def.frames) {
        for (const auto& p : frame.placements) {
            if (p.name == name) return &p;
        }
    }
    return nullptr;
}

}  // namespace

void validateArtwork(const SymbolLibrary& lib, const ClassRegistry& classes) {
    // Symbols in file and id order, so that the first fault reported does not depend on hashing.
    std::vector<const SymbolDef*> defs;
    for (const auto& [id, def] : lib.symbols()) defs.push_back(def.get());
    std::sort(defs.begin(), defs.end(), [](auto* a, auto* b) { return std::tie(a->file, a->id) < std::tie(b->file, b->id); });

    for (const SymbolDef* def : defs) {
        std::string where = def->file + ": symbol \"" + def->id + "\"";
        if (!def->className.empty()) where += " (" + def->className + ")";
        auto fail = [&](const std::string& what) { throw ArtworkError(oneLine(where + ": " + what)); };

        // Labels: one frame each, and the label table agrees with the frames.
        std::map<std::string, int> onFrames;
        // Frames count from 1, so frame f is stored at index f - 1; emplace keeps the first frame
        // of a label, which the duplicate message then quotes.
        for (int f = 1; f <= def->totalFrames(); ++f) {
            const std::string& label = def->frames[f - 1].label;
            if (label.empty()) continue;
            auto [it, fresh] = onFrames.emplace(label, f);
            if (!fresh)
                fail("label \"" + label + "\" on frames " + std::to_string(it->second) + " and " + std::to_string(f));
        }
        for (const auto& [label, frame] : def->labels) {
            auto it = onFrames.find(label);
            if (it == onFrames.end() || it->second != frame)
                fail("label \"" + label + "\" is listed on frame " + std::to_string(frame) + " but that frame does not carry it");
        }
        // Each table entry has already matched a distinct frame label, so differing sizes mean
        // some labelled frame has no table entry.
        if (onFrames.size() != def->labels.size()) fail("a frame label is missing from the label table");

        // References.
        for (int f = 1; f <= def->totalFrames(); ++f) {
            // Placement ids need only be unique within one frame, so the set starts empty for each
            // frame.
            std::set<std::string> ids;
            for (const auto& p : def->frames[f - 1].placements) {
                if (!lib.find(p.symbol)) {
                    std::string child = p.name.empty() ? "a child" : "child \"" + p.name + "\"";
                    fail(child + " on frame " + std::to_string(f) + " uses unknown symbol \"" + p.symbol + "\"");
                }
                if (!ids.insert(p.id).second) fail("placement id \"" + p.id + "\" twice on frame " + std::to_string(f));
            }
        }
        if (def->kind == SymbolDef::Kind::Button) {
            for (const auto* s : {&def->button.up, &def->button.over, &def->button.down, &def->button.hit}) {
                // An empty state name is skipped rather than looked up.
                if (!s->empty() && !lib.find(*s)) fail("button state uses unknown symbol \"" + *s + "\"");
            }
        }

        // Symbols without a class name need no registry check.
        if (def->className.empty()) continue;
        const ClassRegistry::Entry* entry = classes.find(def->className);
        if (!entry) fail("class \"" + def->className + "\" is not registered");

        // A child path "a.b" is the child b of the child a.
        auto resolve = [&](const std::string& path) -> const SymbolDef* {
            // Walks one segment per loop, starting at this symbol: "a.b" finds child a here, then
            // child b on a's symbol, and returns the last segment's symbol; a missing segment
            // fails, naming the path up to it.
            const SymbolDef* at = def;
            size_t start = 0;
            while (true) {
                size_t dot = path.find('.', start);
                const Placement* p = findChild(*at, path.substr(start, dot - start));
                if (!p) fail("missing child \"" + path.substr(0, dot) + "\"");
                at = lib.find(p->symbol);
                if (dot == std::string::npos) return at;
                start = dot + 1;
            }
        };
        // The result is discarded; resolving only proves that each required path exists.
        for (const auto& name : entry->requiredChildren) resolve(name);

        for (const auto& [path, count] : entry->numberedChildren) {
            size_t dot = path.rfind('.');
            // For "btns.p" the split gives the holder path "btns" (resolved like a required
            // child), the prefix "p", and "btns.", which messages put before the names; without a
            // dot the series lives on this symbol.
            const SymbolDef* holder = dot == std::string::npos ? def : resolve(path.substr(0, dot));
            std::string prefix = dot == std::string::npos ? path : path.substr(dot + 1);
            std::string shownPrefix = dot == std::string::npos ? "" : path.substr(0, dot + 1);
            std::set<std::string> names = childNames(*holder);
            // The highest number present: a series is read up to the first missing name, so any
            // name above a gap would never be reached.
            int highest = count;
            // Only the prefix followed by 1 to 6 digits with no leading zero counts: "p05", "p"
            // and "p2x" are skipped, and the digit limit keeps stoi in range.
            for (const auto& n : names) {
                if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
                std::string digits = n.substr(prefix.size());
                if (digits[0] == '0' || !std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 6) continue;
                highest = std::max(highest, std::stoi(digits));
            }
            // With prefix "p" and count 3, names p1, p2, p4 give highest 4 and fail at p3
            // "expected up to 3"; names p1 to p3 plus p5 fail at p4 "found up to 5".
            for (int i = 1; i <= highest; ++i) {
                if (names.count(prefix + std::to_string(i))) continue;
                // A missing first name within the required count gets the shorter message; fail
                // throws, so the gap message is built only otherwise.
                if (i <= count && i == 1) fail("missing child \"" + shownPrefix + prefix + "1\"");
                fail("gap in the numbered children \"" + shownPrefix + prefix + "\": \"" + shownPrefix + prefix +
                     std::to_string(i) + "\" is missing (" + (i <= count ? "expected up to " + std::to_string(count)
                                                                          : "found up to " + std::to_string(highest)) + ")");
            }
        }
    }
}

}  // namespace platform
