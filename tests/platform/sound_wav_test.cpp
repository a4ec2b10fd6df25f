#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/runtime.h"
#include "platform/sound/sound.h"
#include "platform/sound/wav.h"
#include "tests/test_support/bytes_read.h"

namespace {

using platform::decodeWav;

void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A WAV file: an optional extra chunk before the format, the format chunk and the data chunk.
std::string wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                bool extraChunk = false, int64_t declaredDataSize = -1) {
    std::string body = "WAVE";
    if (extraChunk) {
        body += "LIST";
        put32(body, 3);
        body += "abc";
        body += '\0';  // padding to an even length
    }
    body += "fmt ";
    put32(body, 16);
    put16(body, format);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, channels * bits / 8);
    put16(body, bits);
    body += "data";
    put32(body, declaredDataSize >= 0 ? static_cast<uint32_t>(declaredDataSize) : static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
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
TEST(SoundWav, FolderSkipsMissingUnreadableAndGarbageFilesWithATraceLine) {
    namespace fs = std::filesystem;
    auto& rt = platform::Runtime::current();
    fs::path dir = fs::temp_directory_path() / ("tallimoo_sound_folder_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.wav");  // a folder with a sound's name
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.wav");
    std::ofstream(dir / "good.wav", std::ios::binary) << wav(1, 1, 1000, 16, std::string(200, '\0'));
    std::ofstream(dir / "garbage.wav", std::ios::binary) << "RIFF....WAVEjunkjunkjunk";
    std::ofstream(dir / "notes.txt") << "not a sound";

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    service.loadFolder(dir.string());
    EXPECT_DOUBLE_EQ(service.sound("good")->length(), 100);
    EXPECT_DOUBLE_EQ(service.sound("garbage")->length(), 0);
    EXPECT_EQ(service.sound("garbage")->play(0), nullptr);
    EXPECT_EQ(service.sound("never-there")->play(0), nullptr);

    int skipped = 0;
    for (const auto& line : rt.traceLines())
        if (line.rfind("sound: skipped ", 0) == 0) ++skipped;
    EXPECT_EQ(skipped, 4) << "fifo.wav, folder.wav, garbage.wav and zero.wav";
    EXPECT_EQ(service.sound("fifo")->play(0), nullptr);
    EXPECT_EQ(service.sound("zero")->play(0), nullptr);

    service.loadFolder((dir / "missing").string());
    EXPECT_NE(rt.traceLines().back().find("cannot read the folder"), std::string::npos);
    fs::remove_all(dir);
}

// The sounds of a folder share one budget of samples, and each file's header is weighed against
// what is left before its samples are read. Sparse files announcing the longest sound take no
// disk space; read in full, thirty of them would cost seconds and hundreds of MB. Nor is a file
// of nothing but empty chunks walked to its end.
TEST(SoundWav, FolderWeighsEachHeaderAgainstTheBudgetLeftBeforeReadingItsSamples) {
    namespace fs = std::filesystem;
    auto& rt = platform::Runtime::current();
    fs::path dir = fs::temp_directory_path() / ("tallimoo_sound_budget_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 8-bit mono: a byte a sample. The samples are a hole in the file, read as silence.
    auto sparse = [&](const std::string& name, uint64_t samples) {
        const std::string head = wav(1, 1, 48000, 8, "", false, static_cast<int64_t>(samples));
        std::ofstream((dir / name).string(), std::ios::binary) << head;
        ASSERT_EQ(::truncate((dir / name).c_str(), static_cast<off_t>(head.size() + samples)), 0) << name;
    };
    const uint64_t max = platform::kMaxSamples;
    sparse("a_most.wav", max - 10);
    sparse("b_one_too_many.wav", 11);
    sparse("c_the_rest.wav", 10);
    for (int i = 0; i < 27; ++i) sparse("d_longest_" + std::to_string(10 + i) + ".wav", max);
    sparse("e_too_long.wav", max + 1);
    // A header and then a hole: empty chunks all the way to the end, 100 MB of them.
    std::ofstream((dir / "f_empty_chunks.wav").string(), std::ios::binary) << std::string("RIFF\0\0\0\0WAVE", 12);
    ASSERT_EQ(::truncate((dir / "f_empty_chunks.wav").c_str(), 100 << 20), 0);

    auto& service = platform::SoundService::current();
    service.install(rt, std::make_shared<platform::SilentAudioDevice>());
    const uint64_t before = test_support::bytesReadByThisProcess();
    service.loadFolder(dir.string());
    const uint64_t read = test_support::bytesReadByThisProcess() - before;

    EXPECT_DOUBLE_EQ(service.sound("a_most")->length(), (max - 10) * 1000.0 / 48000);
    EXPECT_DOUBLE_EQ(service.sound("c_the_rest")->length(), 10 * 1000.0 / 48000);
    const std::string overBudget = ": all the sounds together would be longer than " + std::to_string(max) + " samples";
    std::vector<std::string> skipped;
    for (const auto& line : rt.traceLines())
        if (line.rfind("sound: skipped ", 0) == 0) skipped.push_back(line.substr(15));
    ASSERT_EQ(skipped.size(), 30u);
    EXPECT_EQ(skipped.front(), "b_one_too_many.wav" + overBudget);
    EXPECT_EQ(skipped.at(1), "d_longest_10.wav" + overBudget);
    EXPECT_EQ(skipped.at(28), "e_too_long.wav: too long");
    EXPECT_EQ(skipped.at(29), "f_empty_chunks.wav: more than 100 chunks before the sound data");
    // The samples kept, and no more than a kilobyte of header for each file.
    EXPECT_LE(read, max + 32 * 1024) << "bytes read";
    fs::remove_all(dir);
}

}  // namespace
