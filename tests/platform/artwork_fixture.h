// A scratch assets folder for artwork tests: files written from inline text, with a manifest
// that lists them, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "platform/artwork/loader.h"

namespace artwork_test {

class ScratchAssets {
public:
    ScratchAssets() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("tallimoo-art-" + std::to_string(rd())) / "art";
        std::filesystem::create_directories(dir_);
    }
    ~ScratchAssets() { std::filesystem::remove_all(dir_.parent_path()); }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // Writes a file. Until a test puts its own manifest.json in place, one listing every .json
    // file written so far (in name order) is kept up to date.
    void write(const std::string& rel, const std::string& text) const {
        noteOwnManifest(rel);
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        if (!ownManifest_ && std::filesystem::path(rel).extension() == ".json") {
            listed_.insert(rel);
            std::string list;
            for (const auto& f : listed_) list += (list.empty() ? "\"" : ", \"") + f + "\"";
            std::ofstream(dir_ / "manifest.json", std::ios::binary) << "{\"files\": [" + list + "]}";
        }
    }
    void writeAll(const std::map<std::string, std::string>& files) const {
        for (const auto& [rel, text] : files) write(rel, text);
    }
    // Entries that are not regular files, where a file is expected.
    void makeFifo(const std::string& rel) const {
        noteOwnManifest(rel);
        ASSERT_EQ(::mkfifo((dir_ / rel).c_str(), 0644), 0) << rel;
    }
    void makeFolder(const std::string& rel) const {
        noteOwnManifest(rel);
        std::filesystem::create_directories(dir_ / rel);
    }
    void link(const std::string& rel, const std::string& target) const {
        noteOwnManifest(rel);
        std::filesystem::create_symlink(target, dir_ / rel);
    }
    std::string dir() const { return dir_.string(); }

private:
    // A manifest of the test's own replaces the one kept for it.
    void noteOwnManifest(const std::string& rel) const {
        if (rel != "manifest.json" || ownManifest_) return;
        ownManifest_ = true;
        std::filesystem::remove(dir_ / rel);
    }

    std::filesystem::path dir_;
    mutable std::set<std::string> listed_;
    mutable bool ownManifest_ = false;
};

// The message of the ArtworkError that `f` throws, or "" when it throws none.
template <class F>
std::string artworkError(F&& f) {
    try {
        f();
    } catch (const platform::ArtworkError& e) {
        return e.what();
    }
    return "";
}

}  // namespace artwork_test
