// The artwork check against the registered classes: required children, numbered series,
// registered classes and labels.
#include "tests/platform/artwork_fixture.h"

#include "platform/artwork/validate.h"
#include "platform/core/movie_clip.h"

using namespace platform;
using artwork_test::artworkError;
using artwork_test::ScratchAssets;

namespace {

// A page class that needs play_mc, panel_mc.inner_mc and btns_mc.p1 .. btns_mc.p3.
ClassRegistry registry() {
    // Registers `ui::Page` with a factory, its required child paths and one numbered series. A
    // dotted path names a child inside a child. The series `{"btns_mc.p", 3}` requires
    // `btns_mc.p1` through `btns_mc.p3`.
    ClassRegistry classes;
    classes.add("ui::Page", [] { return std::make_shared<MovieClip>(); }, {"play_mc", "panel_mc.inner_mc"},
                {{"btns_mc.p", 3}});
    return classes;
}

// The page symbol with the given children of btns_mc and of the page itself.
std::string pageFile(const std::string& buttons, const std::string& extraChildren = "",
                     const std::string& pageClass = "ui::Page", const std::string& innerName = "inner_mc") {
    // Builds a four-symbol file with `Page` as the checked class. `extraChildren` is appended
    // directly after the `panel_mc` entry, so it must start with a comma, as `kPlay` does.
    // `innerName` lets a case break the nested path `panel_mc.inner_mc`, and `pageClass` lets a
    // case name an unregistered class.
    return R"({"symbols": [
      {"id": "Dot", "kind": "shape", "draw": [{"circle": [0, 0, 3]}]},
      {"id": "Inner", "children": [{"symbol": "Dot", "name": ")" + innerName + R"("}]},
      {"id": "Buttons", "kind": "sprite", "children": [)" + buttons + R"(]},
      {"id": "Page", "class": ")" + pageClass + R"(", "frames": 2, "children": [
        {"symbol": "Buttons", "name": "btns_mc"},
        {"symbol": "Inner", "name": "panel_mc", "frames": 2})" + extraChildren + R"(
      ]}
    ]})";
}

// Comma-separated `Dot` children named `p<n>`. For example, `{1, 3}` gives `p1` and `p3`, leaving
// a gap at 2.
std::string buttons(std::initializer_list<int> numbers) {
    std::string out;
    for (int n : numbers) out += std::string(out.empty() ? "" : ", ") + R"({"symbol": "Dot", "name": "p)" + std::to_string(n) + "\"}";
    return out;
}

// The required `play_mc` child. It begins with a comma so it can follow `panel_mc` in the page's
// children.
const std::string kPlay = R"(, {"symbol": "Dot", "name": "play_mc", "frames": 2})";

struct Case {
    const char* name;
    std::string file;
    const char* message;  // "" when the artwork is fine
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// With a count of 3, `p1`..`p3` are required. `p4` after a full series passes. `p5` after a gap is
// reported as `p4` missing, "found up to 5".
const Case kCases[] = {
    {"complete page passes (children may sit on a later frame)", pageFile(buttons({1, 2, 3}), kPlay), ""},
    {"missing required child", pageFile(buttons({1, 2, 3})),
     "art/page.json: symbol \"Page\" (ui::Page): missing child \"play_mc\""},
    {"missing nested child", pageFile(buttons({1, 2, 3}), kPlay, "ui::Page", "other_mc"),
     "symbol \"Page\" (ui::Page): missing child \"panel_mc.inner_mc\""},
    {"gap in a numbered series", pageFile(buttons({1, 3}), kPlay),
     "gap in the numbered children \"btns_mc.p\": \"btns_mc.p2\" is missing (expected up to 3)"},
    {"first of a series missing", pageFile(buttons({2, 3}), kPlay), "missing child \"btns_mc.p1\""},
    {"name beyond a gap would never be reached", pageFile(buttons({1, 2, 3, 5}), kPlay),
     "\"btns_mc.p4\" is missing (found up to 5)"},
    {"more than the count without a gap is fine", pageFile(buttons({1, 2, 3, 4}), kPlay), ""},
    {"unregistered class", pageFile(buttons({1, 2, 3}), kPlay, "ui::Other"),
     "symbol \"Page\" (ui::Other): class \"ui::Other\" is not registered"},
};

class CheckedArtwork : public ::testing::TestWithParam<Case> {};

// `loadArtwork` runs outside `artworkError`, so a load fault escapes the test body as an exception
// rather than passing as a validation message. Only `validateArtwork`'s error is compared.
TEST_P(CheckedArtwork, ValidateReportsTheFault) {
    ScratchAssets assets;
    assets.write("page.json", GetParam().file);
    SymbolLibrary lib;
    loadArtwork(assets.dir(), lib);
    std::string message = artworkError([&] { validateArtwork(lib, registry()); });
    // An empty expected message means validation must throw nothing at all.
    if (std::string(GetParam().message).empty()) {
        EXPECT_EQ(message, "");
    } else {
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << "got: " << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Validate, CheckedArtwork, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// Symbols made in code, not read from a file, get the same checks.
TEST(ArtworkValidate, RejectsALabelOnTwoFramesAndAnUnknownChildSymbol) {
    // Frames 1 and 3 (indexes 0 and 2) both carry `go`, while the labels map names only frame 1.
    // The symbol's `file` is used as-is as the start of the message, with no `art/` prefix.
    auto twoLabels = std::make_shared<SymbolDef>();
    twoLabels->id = "L";
    twoLabels->file = "made.json";
    twoLabels->frames.resize(3);
    twoLabels->frames[0].label = "go";
    twoLabels->frames[2].label = "go";
    twoLabels->labels["go"] = 1;
    SymbolLibrary lib;
    lib.addSymbol(twoLabels);
    // An empty registry means no class checks apply, so only the label fault can be reported.
    EXPECT_EQ(artworkError([&] { validateArtwork(lib, ClassRegistry{}); }), "made.json: symbol \"L\": label \"go\" on frames 1 and 3");

    auto orphan = std::make_shared<SymbolDef>();
    orphan->id = "O";
    orphan->file = "made.json";
    orphan->frames.resize(1);
    // The message shows the second and third fields of this placement as the child's name and its
    // symbol.
    orphan->frames[0].placements.push_back({"#1", "x_mc", "Missing", 1, {}});
    // A second library keeps the label fault above from being reported in place of the unknown
    // symbol.
    SymbolLibrary lib2;
    lib2.addSymbol(orphan);
    EXPECT_EQ(artworkError([&] { validateArtwork(lib2, ClassRegistry{}); }),
              "made.json: symbol \"O\": child \"x_mc\" on frame 1 uses unknown symbol \"Missing\"");
}

}  // namespace
