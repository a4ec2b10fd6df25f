// Broken and hostile artwork folders that must be refused with one line naming the file, the
// symbol and the fault: never a crash, a hang or a huge allocation. The loader's tests and the
// program's tests (exit status 2) play the same table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/artwork_fixture.h"

namespace artwork_test {

struct HostileCase {
    const char* name;
    std::function<void(const ScratchAssets&)> make;  // writes the folder
    const char* file;    // the file the message names, in the folder
    const char* symbol;  // the symbol it names, "" for a fault of the file as a whole
    std::string fault;   // part of the message after them
};

inline std::string symbols(const std::string& list) { return R"({"symbols": [)" + list + "]}"; }

// `n` copies of `item`, separated by commas.
inline std::string repeated(const std::string& item, int n) {
    std::string out = item;
    for (int i = 1; i < n; ++i) out += ", " + item;
    return out;
}

// `n` symbols, each holding the next: "s0" > "s1" > ... (checked outermost first, as their ids
// sort), or "c<n-1>" > ... > "c0" (checked innermost first, so the outer ones meet inner ones
// already checked).
inline std::string chainOfSymbols(int n, bool outermostFirst) {
    auto id = [&](int i) { return outermostFirst ? "s" + std::to_string(i) : "c" + std::to_string(n - 1 - i); };
    std::string list;
    for (int i = 0; i + 1 < n; ++i)
        list += R"({"id": ")" + id(i) + R"(", "children": [{"symbol": ")" + id(i + 1) + R"("}]}, )";
    return symbols(list + R"({"id": ")" + id(n - 1) + R"(", "kind": "shape"})");
}

// The signature and header chunk of a PNG of the given sides; nothing after them.
inline std::string pngHeader(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((side >> shift) & 0xff);
    return png + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

inline void writeFile(const ScratchAssets& a, const std::string& text) { a.write("a.json", text); }

inline std::vector<HostileCase> hostileArtwork() {
    using F = std::function<void(const ScratchAssets&)>;
    auto file = [](std::string text) -> F { return [text](const ScratchAssets& a) { writeFile(a, text); }; };
    auto bitmap = symbols(R"({"id": "P", "kind": "bitmap", "file": "pic.png"})");
    // Symbol "A" plays the sound "s" on its frame 1, whose file `make` puts in place.
    auto soundFile = [](std::function<void(const ScratchAssets&)> make) -> F {
        return [make](const ScratchAssets& a) {
            writeFile(a, symbols(R"({"id": "A", "sounds": {"s": 1}})"));
            a.makeFolder("sounds");
            make(a);
        };
    };
    return {
        // Symbols that contain themselves: building one would never end.
        {"symbol holding itself", file(symbols(R"({"id": "A", "children": [{"symbol": "A"}]})")), "a.json", "A",
         R"(contains itself: "A" > "A")"},
        {"loop through other symbols",
         file(symbols(R"({"id": "A", "children": [{"symbol": "B"}]}, {"id": "B", "children": [{"symbol": "C"}]},
                         {"id": "C", "frames": 3, "children": [{"symbol": "A", "frames": 3}]})")),
         "a.json", "A", R"(contains itself: "A" > "B" > "C" > "A")"},
        {"loop through a button state",
         file(symbols(R"({"id": "A", "children": [{"symbol": "Btn"}]}, {"id": "S", "kind": "shape"},
                         {"id": "Btn", "kind": "button", "up": "S", "hit": "A"})")),
         "a.json", "A", R"(contains itself: "A" > "Btn" > "A")"},
        // Nesting: symbols and JSON.
        {"chain 20000 symbols deep", file(chainOfSymbols(20000, true)), "a.json", "s0",
         R"(symbols nested deeper than 64 levels: "s0" > "s1" > "s2" > ... > "s63" > "s64" (65 symbols))"},
        {"chain over the bound through symbols already checked", file(chainOfSymbols(65, false)), "a.json", "c64",
         R"(symbols nested deeper than 64 levels: "c64" > "c63" > ...)"},
        {"frames nested to 64 levels in all, the most JSON may hold",
         file(symbols(R"({"id": "A", "frames": )" + std::string(61, '[') + std::string(61, ']') + "}")), "a.json", "A",
         "frames must be a whole number, not an array"},
        {"frames nested to 65 levels in all", file(symbols(R"({"id": "A", "frames": )" + std::string(62, '[') + std::string(62, ']') + "}")),
         "a.json", "", "JSON nested deeper than 64 levels"},
        {"frames nested 200000 deep", file(symbols(R"({"id": "A", "frames": )" + std::string(200000, '[') + std::string(200000, ']') + "}")),
         "a.json", "", "JSON nested deeper than 64 levels"},
        // Counts and integers.
        {"frame count that wraps to 1", file(symbols(R"({"id": "A", "frames": 4294967297})")), "a.json", "A",
         "frames must be from 1 to 10000, not 4294967297"},
        {"50 million frames", file(symbols(R"({"id": "A", "frames": 50000000})")), "a.json", "A",
         "frames must be from 1 to 10000, not 50000000"},
        {"child frames beyond the bound", file(symbols(R"({"id": "A", "children": [{"draw": [], "frames": [1, 20000]}]})")),
         "a.json", "A", "frames of a child must be whole numbers from 1 to 10000"},
        {"label frame that does not fit", file(symbols(R"({"id": "A", "labels": {"go": 4294967297}})")), "a.json", "A",
         R"(the frame of label "go" must be from 1 to 10000, not 4294967297)"},
        {"depth beyond 64 bits signed", file(symbols(R"({"id": "A", "children": [{"draw": [], "depth": 18446744073709551615}]})")),
         "a.json", "A", "depth must be from -2147483648 to 2147483647, not 18446744073709551615"},
        {"1001 children", file(symbols(R"({"id": "A", "children": [)" + repeated(R"({"draw": []})", 1001) + "]}")),
         "a.json", "A", "1001 children, more than 1000"},
        {"ten children of ten children, ten levels deep",
         file([&] {
             std::string list = R"({"id": "f0", "kind": "shape"})";
             for (int i = 1; i <= 10; ++i)
                 list += R"(, {"id": "f)" + std::to_string(i) + R"(", "children": [)" +
                         repeated(R"({"symbol": "f)" + std::to_string(i - 1) + R"("})", 10) + "]}";
             return symbols(list);
         }()),
         "a.json", "f4", "one instance holds more than 10000 display objects on frame 1"},
        {"a long name copied onto 10000 frames",
         file(symbols(R"({"id": "A", "frames": 10000, "children": [{"draw": [], "name": ")" + std::string(4000, 'n') + R"("}]})")),
         "a.json", "A", "the artwork's timelines come to more than 32 MB"},
        {"text too long to lay out", file(symbols(R"({"id": "T", "kind": "text", "text": ")" + std::string(1001, 'W') + R"("})")),
         "a.json", "T", "a text of 1001 bytes, more than 1000"},
        // Images: the sides come from the header, before any decoding.
        {"image of 16384 px a side",
         [bitmap](const ScratchAssets& a) {
             writeFile(a, bitmap);
             a.write("pic.png", pngHeader(16384, 16384));
         },
         "a.json", "P", R"(image "pic.png" is 16384 x 16384 px, more than 4096 a side)"},
        {"image 4097 px wide",
         [bitmap](const ScratchAssets& a) {
             writeFile(a, bitmap);
             a.write("pic.png", pngHeader(4097, 1));
         },
         "a.json", "P", "is 4097 x 1 px, more than 4096 a side"},
        // Entries that are not regular files: nothing may wait on them or read them for ever.
        {"FIFO as the manifest", [](const ScratchAssets& a) { a.makeFifo("manifest.json"); }, "manifest.json", "",
         "a FIFO, not a regular file"},
        {"folder as the manifest", [](const ScratchAssets& a) { a.makeFolder("manifest.json"); }, "manifest.json", "",
         "a folder, not a regular file"},
        {"device as a symbol file",
         [](const ScratchAssets& a) {
             a.write("manifest.json", R"({"files": ["a.json"]})");
             a.link("a.json", "/dev/zero");
         },
         "a.json", "", "a device, not a regular file"},
        {"FIFO as an image",
         [bitmap](const ScratchAssets& a) {
             writeFile(a, bitmap);
             a.makeFifo("pic.png");
         },
         "a.json", "P", R"(image "pic.png": a FIFO, not a regular file)"},
        // A file that is there but cannot be read is refused with the system's reason, not as
        // missing.
        {"symbol file that is a link in a loop",
         [](const ScratchAssets& a) {
             a.write("manifest.json", R"({"files": ["a.json"]})");
             a.link("a.json", "b.json");
             a.link("b.json", "a.json");
         },
         "a.json", "", "cannot read the file: Too many levels of symbolic links"},
        {"image that is a link in a loop",
         [bitmap](const ScratchAssets& a) {
             writeFile(a, bitmap);
             a.link("pic.png", "pic.png");
         },
         "a.json", "P", R"(image "pic.png": cannot read the file: Too many levels of symbolic links)"},
        {"FIFO as a sound", soundFile([](const ScratchAssets& a) { a.makeFifo("sounds/s.wav"); }), "a.json", "A",
         R"(sound "s" (sounds/s.wav): a FIFO, not a regular file)"},
        {"sound linked to an endless device", soundFile([](const ScratchAssets& a) { a.link("sounds/s.wav", "/dev/zero"); }),
         "a.json", "A", R"(sound "s" (sounds/s.wav): a device, not a regular file)"},
        {"symbol file over 2 MB", file(symbols(R"({"id": "A"})") + std::string(2 << 20, ' ')), "a.json", "",
         "bytes, more than 2097152"},
        // Names from the file are shown on one line, control characters escaped.
        {"id with a line break and a terminal escape", file(symbols(R"({"id": "A\nB\u001b[2J", "frames": 0})")), "a.json",
         "A\\nB\\x1b[2J", "frames must be from 1 to 10000, not 0"},
        {"id with a C1 control", file(symbols(R"({"id": "A\u009b2J", "frames": 0})")), "a.json", "A\\u009b2J",
         "frames must be from 1 to 10000, not 0"},
        {"sound name longer than a path may be", file(symbols(R"({"id": "A", "sounds": {")" + std::string(5000, 'a') + R"(\u001b[31m": 1}})")),
         "a.json", "A",
         "sound \"" + std::string(80, 'a') + "...\" (sounds/" + std::string(80, 'a') + "....wav): cannot read the file: File name too long"},
    };
}

// The start of the message: the file in the folder "art", then the symbol.
inline std::string namedIn(const HostileCase& c) {
    std::string start = std::string("art/") + c.file + ": ";
    if (*c.symbol) start += std::string("symbol \"") + c.symbol + "\": ";
    return start;
}

}  // namespace artwork_test
