// Checks on the artwork as a whole: references and nesting (library_checks.h).
#include "platform/artwork/library_checks.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/artwork/json_access.h"

namespace platform::artwork {

void checkReferences(const SymbolLibrary& lib) {
    for (const auto& [id, def] : lib.symbols()) {
        Where w{def->file, id};
        for (size_t f = 0; f < def->frames.size(); ++f) {
            for (const auto& p : def->frames[f].placements) {
                if (!lib.find(p.symbol)) {
                    std::string child = p.name.empty() ? "a child" : "child " + quote(p.name);
                    w.fail(child + " on frame " + std::to_string(f + 1) + " uses unknown symbol " + quote(p.symbol));
                }
            }
        }
        if (def->kind == SymbolDef::Kind::Button) {
            for (const auto* s : {&def->button.up, &def->button.over, &def->button.down, &def->button.hit}) {
                if (!lib.find(*s)) w.fail("button state uses unknown symbol " + quote(*s));
            }
        }
    }
}

namespace {

// Symbols inside symbols, through the children of any frame and through button states: no symbol
// contains itself, nesting stays within its bound, and one instance holds a bounded number of
// display objects on any frame (a few children each nested a few levels would otherwise build
// millions). Recursion here is bounded by the nesting bound. References are checked before.
class NestingCheck {
public:
    explicit NestingCheck(const SymbolLibrary& lib) : lib_(lib) {}

    void run() {
        // In file and id order, so that the fault reported does not depend on hashing.
        std::vector<const SymbolDef*> defs;
        for (const auto& [id, def] : lib_.symbols()) defs.push_back(def.get());
        std::sort(defs.begin(), defs.end(), [](auto* a, auto* b) { return std::tie(a->file, a->id) < std::tie(b->file, b->id); });
        for (const SymbolDef* def : defs) visit(*def);
    }

private:
    struct Size {
        int levels;      // 1 for a symbol without children
        size_t objects;  // display objects of one instance on its fullest frame
    };

    const Size& visit(const SymbolDef& def) {
        if (auto it = done_.find(def.id); it != done_.end()) return it->second;
        auto again = std::find(path_.begin(), path_.end(), &def);
        if (again != path_.end()) {
            std::vector<const SymbolDef*> loop(again, path_.end());
            loop.push_back(&def);
            Where{def.file, def.id}.fail("contains itself: " + chain(loop));
        }
        path_.push_back(&def);
        if (path_.size() > size_t(Limits::kMaxNesting)) tooDeep();

        Size size{1, 1};
        auto add = [&](const std::string& id, size_t& objects) {
            const Size& inner = visit(*lib_.find(id));
            if (path_.size() + inner.levels > size_t(Limits::kMaxNesting)) tooDeep(lib_.find(id));
            size.levels = std::max(size.levels, 1 + inner.levels);
            objects += inner.objects;
            return objects <= Limits::kMaxObjects;
        };
        auto tooMany = [&](const std::string& where) {
            Where{def.file, def.id}.fail("one instance holds more than " + std::to_string(Limits::kMaxObjects) +
                                         " display objects" + where);
        };
        if (def.kind == SymbolDef::Kind::Button) {
            const std::string* states[] = {&def.button.up, &def.button.over, &def.button.down, &def.button.hit};
            for (const std::string* state : states) {
                if (!state->empty() && !add(*state, size.objects)) tooMany("");
            }
        }
        for (size_t f = 0; f < def.frames.size(); ++f) {
            size_t objects = 1;
            for (const auto& p : def.frames[f].placements) {
                if (!add(p.symbol, objects)) tooMany(" on frame " + std::to_string(f + 1));
            }
            size.objects = std::max(size.objects, objects);
        }
        path_.pop_back();
        return done_[def.id] = size;
    }

    // The chain so far, and the symbol below whose own nesting takes it over the bound.
    [[noreturn]] void tooDeep(const SymbolDef* below = nullptr) const {
        auto symbols = path_;
        if (below) symbols.push_back(below);
        Where{path_.front()->file, path_.front()->id}.fail("symbols nested deeper than " +
                                                           std::to_string(Limits::kMaxNesting) + " levels: " +
                                                           chain(symbols) + (below ? " > ..." : ""));
    }

    // "A > B > C", or "A > B > C > ... > Y > Z (70 symbols)" for a long chain.
    static std::string chain(const std::vector<const SymbolDef*>& symbols) {
        std::string out;
        for (size_t i = 0; i < symbols.size(); ++i) {
            bool shown = symbols.size() <= 6 || i < 3 || i + 2 >= symbols.size();
            if (!shown) {
                if (i == 3) out += " > ...";
                continue;
            }
            out += (i ? " > " : "") + quote(symbols[i]->id);
        }
        if (symbols.size() > 6) out += " (" + std::to_string(symbols.size()) + " symbols)";
        return out;
    }

    const SymbolLibrary& lib_;
    std::vector<const SymbolDef*> path_;
    std::unordered_map<std::string, Size> done_;
};

}  // namespace

void checkNesting(const SymbolLibrary& lib) { NestingCheck(lib).run(); }

}  // namespace platform::artwork
