// What a PNG costs to read, for a plain 512 px icon and for hostile PNGs of each kind (text that
// inflates to megabytes, ICC profiles, unknown chunks, image data that runs on past the image):
// as the promotion icons are decoded on the HTTP worker (PNGs of 1 MB at most), and as the
// artwork loader reads a bitmap (PNGs of 8.5 MB). A hostile PNG should cost about what the
// plain icon costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ImageLoader.h"
#include "platform/artwork/loader.h"
#include "tests/test_support/png_maker.h"

namespace {

namespace png = test_support::png;
namespace fs = std::filesystem;

// The plain icon first, then the hostile PNGs of at most `fileBytes`.
std::vector<png::Hostile> pngsOf(size_t fileBytes) {
    std::vector<png::Hostile> all{{"plain icon, 512 px", png::icon(ImageLoader::kMaxIconSide)}};
    for (auto& h : png::hostilePngs(fileBytes)) all.push_back(std::move(h));
    return all;
}

const std::vector<png::Hostile>& iconPngs() {
    static const auto pngs = pngsOf(ImageLoader::kMaxIconBytes);
    return pngs;
}

const std::vector<png::Hostile>& artworkPngs() {
    static const auto pngs = pngsOf(17 * png::kMiB / 2);
    return pngs;
}

constexpr int kKinds = 7;  // the plain icon and six hostile kinds

// One icon as the HTTP worker decodes it: decoded, reduced and counted against a budget.
void BM_IconDecode(benchmark::State& state) {
    const auto& icon = iconPngs().at(state.range(0));
    state.SetLabel(std::string(icon.name) + ", " + std::to_string(icon.bytes.size() >> 10) + " KB");
    for (auto _ : state) {
        IconBudget budget(4 << 20);
        std::string error;
        auto image = ImageLoader::decodeIcon(icon.bytes, &budget, error);
        if (!image) throw std::runtime_error(icon.name + std::string(": ") + error);
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_IconDecode)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);

// The artwork loader reading a folder whose one symbol is a bitmap: file read, header checked,
// image decoded.
void BM_ArtworkBitmap(benchmark::State& state) {
    const auto& image = artworkPngs().at(state.range(0));
    state.SetLabel(std::string(image.name) + ", " + std::to_string(image.bytes.size() >> 10) + " KB");
    const fs::path dir = fs::temp_directory_path() / ("tallimoo-bench-png-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    std::ofstream(dir / "manifest.json") << R"({"files": ["a.json"]})";
    std::ofstream(dir / "a.json") << R"({"symbols": [{"id": "P", "kind": "bitmap", "file": "pic.png"}]})";
    std::ofstream(dir / "pic.png", std::ios::binary) << image.bytes;
    for (auto _ : state) {
        platform::SymbolLibrary lib;
        platform::loadArtwork(dir.string(), lib);
        if (!lib.image("pic.png")) throw std::runtime_error(std::string(image.name) + ": not loaded");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ArtworkBitmap)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
