#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/runtime.h"
#include "platform/sound/sound.h"
#include "platform/sound/wav.h"
#include "tests/test_support/bytes_read.h"
#include "tests/test_support/wav_maker.h"

namespace {

using platform::decodeWav;
using test_support::wav::put16;
using test_support::wav::put32;
using test_support::wav::wav;
using test_support::wav::writeSparseWav;

// The same WAV with `n` empty chunks more between its header and its format chunk.
std::string withEmptyChunks(const std::string& file, int n) {
    std::string chunks;
    for (int i = 0; i < n; ++i) chunks += std::string("junk\0\0\0\0", 8);
    std::string out = file.substr(0, 12) + chunks + file.substr(12);
    std::string size;
    put32(size, static_cast<uint32_t>(out.size() - 8));
    return out.replace(4, 4, size);
}

// A fresh folder for one test, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& what)
        : path_(std::filesystem::temp_directory_path() / ("tallimoo_" + what + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The trace lines of sounds skipped, without their "sound: skipped " start.
std::vector<std::string> skippedLines() {
    std::vector<std::string> skipped;
    for (const auto& line : platform::Runtime::current().traceLines())
        if (line.rfind("sound: skipped ", 0) == 0) skipped.push_back(line.substr(15));
    return skipped;
}

std::string samples16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) put16(s, static_cast<uint16_t>(v));
    return s;
}

TEST(SoundWav, DecodesPcmToMonoSamples) {
    struct Case {
        const char* what;
        std::string file;
        int rate;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 22050, 16, samples16({0, 1000, -1000, 32767})), 22050, {0, 1000, -1000, 32767}},
        {"16-bit stereo is averaged", wav(1, 2, 44100, 16, samples16({1000, 3000, -200, -400})), 44100, {2000, -300}},
        {"8-bit is unsigned around 128", wav(1, 1, 8000, 8, std::string("\x80\xff\x00", 3)), 8000, {0, 127 * 256, -128 * 256}},
        {"chunks before the format are skipped", wav(1, 1, 11025, 16, samples16({5, 6}), true), 11025, {5, 6}},
        {"a half sample at the end is dropped", wav(1, 1, 22050, 16, samples16({7}) + "x"), 22050, {7}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto data = decodeWav(c.file, &error);
        ASSERT_TRUE(data) << c.what << ": " << error;
        EXPECT_EQ(data->sampleRate, c.rate) << c.what;
        EXPECT_EQ(data->samples, c.samples) << c.what;
    }
    auto second = decodeWav(wav(1, 1, 1000, 16, std::string(2000, '\0')));
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->lengthMs(), 1000);
}

TEST(SoundWav, RefusesWhatItCannotPlay) {
    std::string good = wav(1, 1, 22050, 16, samples16({1, 2, 3}));
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound at all"},
        {"cut inside the header", good.substr(0, 20)},
        {"cut inside the data", good.substr(0, good.size() - 2)},
        {"data size beyond the file", wav(1, 1, 22050, 16, samples16({1}), false, 0x7fffffff)},
        {"compressed", wav(2, 1, 22050, 16, samples16({1, 2}))},
        {"float samples", wav(3, 1, 22050, 32, samples16({1, 2}))},
        {"no channels", wav(1, 0, 22050, 16, samples16({1, 2}))},
        {"six channels", wav(1, 6, 22050, 16, samples16({1, 2, 3, 4, 5, 6}))},
        {"24-bit", wav(1, 1, 22050, 24, "abcdef")},
        {"rate zero", wav(1, 1, 0, 16, samples16({1, 2}))},
        {"no data chunk", good.substr(0, 36)},
        {"no samples", wav(1, 1, 22050, 16, "")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeWav(c.file, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The folder of sounds: good files are read by name, bad ones are skipped with a trace line. A
// FIFO or an endless device with a sound's name is skipped without waiting or reading for ever.
// A sound asked for later says why it is not there; names from the folder are shown escaped.
TEST(SoundWav, FolderSkipsMissingUnreadableAndGarbageFilesWithATraceLine) {
    namespace fs = std::filesystem;
    auto& rt = platform::Runtime::current();
    ScratchFolder folder("sound_folder_test");
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "folder.wav");  // a folder with a sound's name
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.wav");
    std::ofstream(dir / "good.wav", std::ios::binary) << wav(1, 1, 1000, 16, std::string(200, '\0'));
    std::ofstream(dir / "garbage.wav", std::ios::binary) << "RIFF....WAVEjunkjunkjunk";
    std::ofstream(dir / "term\033[2J\n.wav", std::ios::binary) << "not a sound";
    std::ofstream(dir / "notes.txt") << "not a sound";

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    service.loadFolder(dir.string());
    EXPECT_DOUBLE_EQ(service.sound("good")->length(), 100);
    EXPECT_DOUBLE_EQ(service.sound("garbage")->length(), 0);
    EXPECT_EQ(service.sound("garbage")->play(0), nullptr);
    EXPECT_EQ(skippedLines().size(), 5u) << "fifo.wav, folder.wav, garbage.wav, term...wav and zero.wav";
    EXPECT_EQ(skippedLines().back(), "zero.wav: a device, not a regular file");
    EXPECT_EQ(skippedLines().at(3), "term\\x1b[2J\\n.wav: not a WAV file");

    struct Asked {
        const char* name;
        std::string said;  // in the line "sound: no sound "NAME" to play (...)"
    };
    const Asked asked[] = {
        {"fifo", R"("fifo" to play (sounds/fifo.wav was skipped: a FIFO, not a regular file))"},
        {"zero", R"("zero" to play (sounds/zero.wav was skipped: a device, not a regular file))"},
        {"never-there", R"("never-there" to play (sounds/never-there.wav is missing))"},
        {"term\033[2J\n", R"("term\x1b[2J\n" to play (sounds/term\x1b[2J\n.wav was skipped: not a WAV file))"},
    };
    for (const auto& a : asked) {
        EXPECT_EQ(service.sound(a.name)->play(0), nullptr) << a.name;
        EXPECT_EQ(rt.traceLines().back(), "sound: no sound " + a.said) << a.name;
    }

    service.loadFolder((dir / "missing").string());
    EXPECT_NE(rt.traceLines().back().find("cannot read the folder"), std::string::npos);
}

// The sounds of a folder share one budget of samples, and each file's header is weighed against
// what is left before its samples are read. Sparse files announcing the longest sound take no
// disk space; read in full, thirty of them would cost seconds and hundreds of MB. Nor is a file
// of nothing but empty chunks walked to its end.
TEST(SoundWav, FolderWeighsEachHeaderAgainstTheBudgetLeftBeforeReadingItsSamples) {
    auto& rt = platform::Runtime::current();
    ScratchFolder folder("sound_budget_test");
    const auto& dir = folder.path();
    const uint64_t max = platform::kMaxSamples;
    writeSparseWav(dir / "a_most.wav", max - 10);
    writeSparseWav(dir / "b_one_too_many.wav", 11);
    writeSparseWav(dir / "c_the_rest.wav", 10);
    for (int i = 0; i < 27; ++i) writeSparseWav(dir / ("d_longest_" + std::to_string(10 + i) + ".wav"), max);
    writeSparseWav(dir / "e_too_long.wav", max + 1);
    // A header and then a hole: empty chunks all the way to the end, 100 MB of them.
    std::ofstream(dir / "f_empty_chunks.wav", std::ios::binary) << std::string("RIFF\0\0\0\0WAVE", 12);
    ASSERT_EQ(::truncate((dir / "f_empty_chunks.wav").c_str(), 100 << 20), 0);

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    const uint64_t before = test_support::bytesReadByThisProcess();
    service.loadFolder(dir.string());
    const uint64_t read = test_support::bytesReadByThisProcess() - before;

    EXPECT_DOUBLE_EQ(service.sound("a_most")->length(), (max - 10) * 1000.0 / 48000);
    EXPECT_DOUBLE_EQ(service.sound("c_the_rest")->length(), 10 * 1000.0 / 48000);
    const std::string overBudget = ": all the sounds together would be longer than " + std::to_string(max) + " samples";
    const auto skipped = skippedLines();
    ASSERT_EQ(skipped.size(), 30u);
    EXPECT_EQ(skipped.front(), "b_one_too_many.wav" + overBudget);
    EXPECT_EQ(skipped.at(1), "d_longest_10.wav" + overBudget);
    EXPECT_EQ(skipped.at(28), "e_too_long.wav: too long");
    EXPECT_EQ(skipped.at(29), "f_empty_chunks.wav: more than 100 chunks before the sound data");
    // The samples kept, and no more than a kilobyte of header for each file.
    EXPECT_LE(read, max + 32 * 1024) << "bytes read";
}

// The budget holds every sound kept so far, not the last one alone: after two sounds of half the
// budget each, nothing more fits, and a sound asked for later says why it was left out.
TEST(SoundWav, FolderBudgetAddsUpEverySoundKept) {
    auto& rt = platform::Runtime::current();
    ScratchFolder folder("sound_budget_sum_test");
    const uint64_t half = platform::kMaxSamples / 2;
    writeSparseWav(folder.path() / "a_half.wav", half);
    writeSparseWav(folder.path() / "b_other_half.wav", half);
    writeSparseWav(folder.path() / "c_one_more.wav", 1);

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    service.loadFolder(folder.path().string());
    EXPECT_DOUBLE_EQ(service.sound("a_half")->length(), half * 1000.0 / 48000);
    EXPECT_DOUBLE_EQ(service.sound("b_other_half")->length(), half * 1000.0 / 48000);
    ASSERT_EQ(service.sound("c_one_more")->play(0), nullptr);
    EXPECT_EQ(rt.traceLines().back(), "sound: no sound \"c_one_more\" to play (sounds/c_one_more.wav was skipped: all the sounds "
                                      "together would be longer than " + std::to_string(platform::kMaxSamples) + " samples)");
}

// A WAV may hold up to 100 chunks before its samples (its format chunk among them); one more and
// it is refused, as the message says.
TEST(SoundWav, FolderTakesAHundredChunksBeforeTheSamplesAndNoMore) {
    auto& rt = platform::Runtime::current();
    ScratchFolder folder("sound_chunks_test");
    const std::string file = wav(1, 1, 1000, 16, samples16({1, 2}));  // a format chunk, then the samples
    std::ofstream(folder.path() / "a_hundred.wav", std::ios::binary) << withEmptyChunks(file, 99);
    std::ofstream(folder.path() / "b_hundred_and_one.wav", std::ios::binary) << withEmptyChunks(file, 100);

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    service.loadFolder(folder.path().string());
    EXPECT_DOUBLE_EQ(service.sound("a_hundred")->length(), 2);
    EXPECT_EQ(skippedLines(), std::vector<std::string>{"b_hundred_and_one.wav: more than 100 chunks before the sound data"});
}

// Every file tried counts towards the cap of 1,000, a refused one as much as one kept: a folder
// of any number of bad files costs the reading of 1,000 headers at most. The files past the cap
// are not opened, and the folder says so.
TEST(SoundWav, FolderTriesAThousandFilesAtMostRefusedOnesIncluded) {
    auto& rt = platform::Runtime::current();
    ScratchFolder folder("sound_cap_test");
    const std::string good = wav(1, 1, 1000, 16, std::string(200, '\0'));
    const std::string refused = "RIFF....WAVEjunkjunkjunk";
    std::ofstream(folder.path() / "a_good.wav", std::ios::binary) << good;
    for (int i = 0; i < 1500; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "b_%04d.wav", i);
        std::ofstream(folder.path() / name, std::ios::binary) << refused;
    }
    std::ofstream(folder.path() / "c_good.wav", std::ios::binary) << good;

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    const uint64_t before = test_support::bytesReadByThisProcess();
    service.loadFolder(folder.path().string());
    const uint64_t read = test_support::bytesReadByThisProcess() - before;

    EXPECT_DOUBLE_EQ(service.sound("a_good")->length(), 100);
    EXPECT_EQ(skippedLines().size(), 999u);
    EXPECT_EQ(skippedLines().back(), "b_0998.wav: truncated \"junk\" chunk");
    EXPECT_LE(read, good.size() + 999 * refused.size()) << "bytes read";
    const std::string cap = "sound: the folder " + folder.path().string() +
                            " holds more than 1000 sounds: the files from b_0999.wav on were not read";
    EXPECT_EQ(std::count(rt.traceLines().begin(), rt.traceLines().end(), cap), 1);
    ASSERT_EQ(service.sound("c_good")->play(0), nullptr);
    EXPECT_EQ(rt.traceLines().back(),
              "sound: no sound \"c_good\" to play (sounds/c_good.wav was not read: the folder holds more than 1000 sounds)");
}

}  // namespace
