// The artwork loader: what it makes of a symbol file, and how it rejects a broken one.
#include <cmath>

#include "tests/platform/artwork_fixture.h"
#include "tests/test_support/png_maker.h"

using namespace platform;
using artwork_test::artworkError;
using artwork_test::ScratchAssets;

namespace {

// One table row: the files to write into a scratch assets folder, and a part the loader's error
// message must contain. Matching only part of the message keeps each case independent of wording
// that it does not test.
struct BrokenCase {
    const char* name;
    std::map<std::string, std::string> files;
    const char* message;  // the error must contain this
};

// A one-symbol file around a clip body.
std::string clip(const std::string& body) { return R"({"symbols": [{"id": "A", )" + body + "}]}"; }

// `writeAll` writes the files in key order, and the fixture keeps a manifest that lists every
// `.json` file in name order. In "same id in two files", `a.json` is therefore listed before
// `b.json`, and the duplicate is reported against `b.json`. A case that supplies its own
// `manifest.json` replaces that manifest, as the missing-file case does by listing `gone.json`,
// which is never written.
const BrokenCase kBroken[] = {
    {"malformed JSON gives line and column", {{"a.json", "{\"symbols\": [\n  {\"id\": \"A\",}\n]}"}},
     "art/a.json: malformed JSON: parse error at line 2, column"},
    {"number too large for a double", {{"a.json", clip("\"frames\": 4444E4444")}},
     "art/a.json: malformed JSON: number overflow"},
    {"file listed in the manifest is missing", {{"manifest.json", R"({"files": ["gone.json"]})"}},
     "art/gone.json: missing file"},
    {"child uses a symbol that does not exist", {{"a.json", clip(R"("children": [{"symbol": "Nope", "name": "x_mc"}])")}},
     "art/a.json: symbol \"A\": child \"x_mc\" on frame 1 uses unknown symbol \"Nope\""},
    {"button state uses a symbol that does not exist", {{"a.json", R"({"symbols": [{"id": "B", "kind": "button", "up": "Up"}]})"}},
     "symbol \"B\": button state uses unknown symbol \"Up\""},
    {"same id in two files", {{"a.json", clip("\"frames\": 1")}, {"b.json", clip("\"frames\": 2")}},
     "art/b.json: symbol \"A\": duplicated symbol id (also in art/a.json)"},
    {"unknown key", {{"a.json", clip(R"("children": [{"draw": [{"circle": [0, 0, 5], "colour": "#ff0000"}]}])")}},
     "symbol \"A\": unknown key \"colour\" in a drawing item"},
    {"wrong type", {{"a.json", clip("\"frames\": \"3\"")}}, "symbol \"A\": frames must be a whole number"},
    {"unknown kind", {{"a.json", clip("\"kind\": \"movie\"")}}, "symbol \"A\": unknown kind \"movie\""},
    {"same label twice", {{"a.json", clip(R"("frames": 3, "labels": {"go": 1, "go": 2})")}}, "duplicate key \"go\""},
    {"two labels on one frame", {{"a.json", clip(R"("frames": 3, "labels": {"go": 2, "stay": 2})")}},
     "frame 2 has two labels, \"go\" and \"stay\""},
    {"label beyond the last frame", {{"a.json", clip(R"("frames": 3, "labels": {"go": 4})")}},
     "label \"go\" on frame 4, beyond the 3 frames"},
    {"missing image", {{"a.json", R"({"symbols": [{"id": "P", "kind": "bitmap", "file": "pic.png"}]})"}},
     "art/a.json: symbol \"P\": missing image \"pic.png\""},
    {"unreadable image", {{"a.json", R"({"symbols": [{"id": "P", "kind": "bitmap", "file": "pic.png"}]})"}, {"pic.png", "not a png"}},
     "image \"pic.png\" is not a readable PNG"},
    {"missing sound", {{"a.json", clip(R"("frames": 2, "sounds": {"bang": 2})")}}, "missing sound \"bang\" (sounds/bang.wav)"},
    {"bad colour", {{"a.json", clip(R"("draw": [{"rect": [0, 0, 1, 1], "fill": "red"}])")}},
     "fill must be \"#rrggbb\" or \"#rrggbbaa\", not \"red\""},
    {"bad path", {{"a.json", clip(R"("draw": [{"path": "M 0 0 L 5"}])")}}, "path \"M 0 0 L 5\": command L lacks numbers"},
    {"child frames outside the clip", {{"a.json", clip(R"("frames": 3, "children": [{"draw": [], "frames": [2, 5]}])")}},
     "child 1: frames 2..5 outside 1..3"},
    {"motion key outside the child's frames",
     {{"a.json", clip(R"("frames": 9, "children": [{"draw": [], "frames": [2, 5], "keys": {"7": {"x": 1}}}])")}},
     "key on frame 7 outside its frames 2..5"},
    {"two placements share an id on one frame",
     {{"a.json", clip(R"("children": [{"draw": [], "id": "k"}, {"draw": [], "id": "k"}])")}},
     "placement id \"k\" twice on frame 1"},
};

// googletest calls this to print a parameter, so a failing case shows only its name rather than
// the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenArtwork : public ::testing::TestWithParam<BrokenCase> {};

// `artworkError` returns `""` when `loadArtwork` throws nothing. Every expected message is
// non-empty, so an input the loader accepts fails the `find` check instead of passing silently.
TEST_P(BrokenArtwork, IsRejectedNamingFileSymbolAndFault) {
    ScratchAssets assets;
    assets.writeAll(GetParam().files);
    SymbolLibrary lib;
    std::string message = artworkError([&] { loadArtwork(assets.dir(), lib); });
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << "got: " << message;
}

// Each character that is not alphanumeric becomes an underscore, so "bad colour" is listed as
// `bad_colour`. Two case names that differ only in punctuation would map to the same test name, so
// names must stay distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Loader, BrokenArtwork, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// A path that does not exist has to be refused with an `ArtworkError`. Here nothing is written,
// not even a scratch folder.
TEST(ArtworkLoader, MissingFolderIsAnError) {
    SymbolLibrary lib;
    EXPECT_NE(artworkError([&] { loadArtwork("/nonexistent/tallimoo-art", lib); }).find("no such assets folder"),
              std::string::npos);
}

// One keyed child over frames 3..12 must expand into a placement on each of those frames. Between
// keys, values are interpolated linearly; after the last key, a value holds.
TEST(ArtworkLoader, MotionKeysExpandIntoOneInstanceMovingFrameByFrame) {
    ScratchAssets assets;
    assets.write("a.json", R"({"symbols": [
        {"id": "Dot", "kind": "shape", "draw": [{"circle": [0, 0, 4], "fill": "#ff000080"}]},
        {"id": "A", "frames": 12, "labels": {"end": 12}, "children": [
            {"symbol": "Dot", "name": "dot_mc", "frames": [3, 12], "x": 10,
             "keys": {"3": {"alpha": 0}, "7": {"x": 50, "alpha": 1}, "11": {"visible": false}}}
        ]}
    ]})");
    SymbolLibrary lib;
    loadArtwork(assets.dir(), lib);
    // A null result from `find` means the symbol was never built, so the `ASSERT` stops the test
    // before the dereferences below.
    const SymbolDef* a = lib.find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->totalFrames(), 12);
    // Frame numbers in the file are 1-based and `frames` is 0-based, so index 1 is frame 2. The
    // child starts on frame 3, so frame 2 must be empty.
    EXPECT_TRUE(a->frames[1].placements.empty());  // frame 2: not there yet
    // Converts a 1-based frame number to an index and takes the first placement. `at` throws on a
    // frame with no placements, so a frame the child should occupy but does not fails loudly.
    auto at = [&](int frame) { return a->frames[frame - 1].placements.at(0); };
    EXPECT_EQ(at(3).transform.x, 10);
    EXPECT_EQ(at(3).transform.alpha, 0);
    // `x` starts at 10 on frame 3 and is keyed to 50 on frame 7. Frame 5 is 2 of those 4 steps, so
    // x = 10 + 40 × 0.5 = 30. Alpha runs from 0 to 1 over the same span, giving 0.5.
    EXPECT_DOUBLE_EQ(at(5).transform.x, 30);  // halfway, linear
    EXPECT_DOUBLE_EQ(at(5).transform.alpha, 0.5);
    EXPECT_EQ(at(7).transform.x, 50);
    EXPECT_EQ(at(9).transform.x, 50);          // held after its key
    // The `visible: false` key sits on frame 11, so frame 10 must still be visible and frame 12
    // hidden.
    EXPECT_TRUE(at(10).transform.visible);     // visibility switches on its key, not before
    EXPECT_FALSE(at(12).transform.visible);
    // A matching id on every frame shows the motion belongs to one instance, not a new child on
    // each frame.
    for (int f = 3; f <= 12; ++f) {
        EXPECT_EQ(at(f).id, at(3).id);  // the same instance all along
        EXPECT_EQ(at(f).name, "dot_mc");
    }
    // Both views of the label must agree: the map holds frame 12, and 0-based index 11 carries the
    // name.
    EXPECT_EQ(a->labels.at("end"), 12);
    EXPECT_EQ(a->frames[11].label, "end");

    // The fill `#ff000080` splits into colour `0xff0000` and alpha byte `0x80` = 128, stored as
    // 128/255.
    const Graphics& dot = lib.find("Dot")->graphics;
    ASSERT_EQ(dot.runs().size(), 1u);
    EXPECT_EQ(dot.runs()[0].fill.color, 0xff0000u);
    EXPECT_NEAR(dot.runs()[0].fill.alpha, 128 / 255.0, 1e-9);
}

// The child with `depth` 9 must end up on top of the child without a depth. The clip's own `draw`
// becomes a separate symbol placed beneath all children. Inline `text` and `draw` children also
// become symbols of their own, reached through each placement's `symbol` field.
TEST(ArtworkLoader, ChildrenAreOrderedByDepthAndInlineContentBecomesSymbols) {
    ScratchAssets assets;
    assets.write("a.json", R"({"symbols": [{"id": "A", "draw": [{"rect": [0, 0, 8, 8], "fill": "#000000"}], "children": [
        {"text": {"text": "Hi", "size": 20, "bold": true, "align": "center", "box": [80, 26]}, "name": "top", "depth": 9},
        {"draw": [{"roundRect": [0, 0, 10, 10, 3], "line": [2, "#112233"]}], "name": "bottom"}
    ]}]})");
    SymbolLibrary lib;
    loadArtwork(assets.dir(), lib);
    const auto& list = lib.find("A")->frames.at(0).placements;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].symbol, "A#draw");  // the clip's own drawing lies under its children
    EXPECT_EQ(list[1].name, "bottom");
    EXPECT_EQ(list[2].name, "top");
    const SymbolDef* text = lib.find(list[2].symbol);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, SymbolDef::Kind::Text);
    EXPECT_EQ(text->text.text, "Hi");
    EXPECT_TRUE(text->text.format.bold);
    EXPECT_EQ(text->text.format.align, TextFormat::Align::Center);
    // The `box` of `[80, 26]` gives the text a width of 80.
    EXPECT_EQ(text->text.width, 80);
    // The `line` entry `[2, "#112233"]` carries the stroke colour checked here.
    EXPECT_EQ(lib.find(list[1].symbol)->graphics.runs().at(0).line.color, 0x112233u);
}

// A linear fill at angle 90 over the box 0,0,400,100 must run from top to bottom. The gradient
// matrix maps the unit gradient's ends onto the box's top and bottom edges, at the horizontal
// middle, x = 400 / 2 = 200.
TEST(ArtworkLoader, VerticalGradientSpansTheBoxHeight) {
    ScratchAssets assets;
    assets.write("a.json", R"({"symbols": [{"id": "S", "kind": "shape", "draw": [
        {"rect": [0, 0, 400, 100], "fill": {"linear": ["#ffffff", ["#000000", 1]], "box": [0, 0, 400, 100], "angle": 90}}
    ]}]})");
    SymbolLibrary lib;
    loadArtwork(assets.dir(), lib);
    const Fill& fill = lib.find("S")->graphics.runs().at(0).fill;
    ASSERT_EQ(fill.kind, Fill::Kind::Linear);
    // The ends of the unit gradient (-819.2, 0) and (819.2, 0) land on the top and bottom edges.
    Point top = fill.gradientMatrix.apply(Point{-819.2, 0}), bottom = fill.gradientMatrix.apply(Point{819.2, 0});
    EXPECT_NEAR(top.y, 0, 1e-9);
    EXPECT_NEAR(bottom.y, 100, 1e-9);
    EXPECT_NEAR(top.x, 200, 1e-9);
    // The second stop was written as `["#000000", 1]`; a position of 1 must be stored as ratio
    // 255.
    EXPECT_EQ(fill.stops.at(1).ratio, 255);
}

// Bitmaps whose PNG hides work a decoder that inflates everything would do for minutes (text
// inflating to 7.5 MiB a chunk, ICC profiles, unknown chunks, image data running on with 8 GiB
// of zeros), each in 8.5 MB: the loader reads each as the 16 x 16 picture it holds, decoding no
// more than the picture. (What each costs: build/bench/bench_png --benchmark_filter=Artwork.)
TEST(ArtworkLoader, HostileBitmapsAreReadDecodingOnlyTheirImage) {
    namespace png = test_support::png;
    // The reference picture, decoded from a plain PNG of the same sides. Each hostile file must
    // yield exactly these pixels.
    auto plain = BitmapData::fromPng(png::file({png::kHostileSide, png::kHostileSide}, png::picture));
    ASSERT_TRUE(plain);
    // `17 * kMiB / 2` gives each hostile PNG a size of 8.5 MiB.
    for (const auto& hostile : png::hostilePngs(17 * png::kMiB / 2)) {
        SCOPED_TRACE(hostile.name);
        ScratchAssets assets;
        assets.write("a.json", R"({"symbols": [{"id": "P", "kind": "bitmap", "file": "pic.png"}]})");
        assets.write("pic.png", hostile.bytes);
        SymbolLibrary lib;
        // Each hostile file must load without error. Only its pixels are compared, so cost is
        // measured outside this test.
        EXPECT_EQ(artworkError([&] { loadArtwork(assets.dir(), lib); }), "");
        // Decoded images are looked up by their file name within the assets folder.
        auto image = lib.image("pic.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(png::pixelsOf(image->surface()), png::pixelsOf(plain->surface()));
    }
}

}  // namespace
