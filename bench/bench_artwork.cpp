// What the artwork loader's JSON costs: the shipped artwork read whole, against a symbol file of
// the largest size taken (2 MB) that holds only a long array of empty objects, which the loader
// must read through before it can say that the first of them is no symbol. The long array should
// cost about what its bytes do, not the square of its length.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/artwork/loader.h"

namespace {

namespace fs = std::filesystem;

void BM_ArtworkShipped(benchmark::State& state) {
    for (auto _ : state) {
        platform::SymbolLibrary lib;
        platform::loadArtwork(TALLIMOO_ASSETS_DIR, lib);
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK(BM_ArtworkShipped)->Unit(benchmark::kMillisecond);

void BM_ArtworkLongArrayOfObjects(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tallimoo-bench-artwork-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    std::ofstream(dir / "manifest.json") << R"({"files": ["a.json"]})";
    std::string text = R"({"symbols": [{})";
    while (text.size() + 5 < platform::ArtworkLimits::kMaxFileBytes) text += ",{}";
    text += "]}";
    std::ofstream(dir / "a.json") << text;
    state.SetLabel(std::to_string(text.size() >> 10) + " KB");
    for (auto _ : state) {
        platform::SymbolLibrary lib;
        try {
            platform::loadArtwork(dir.string(), lib);
            throw std::logic_error("a symbol file of empty objects was taken");
        } catch (const platform::ArtworkError&) {
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ArtworkLongArrayOfObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
