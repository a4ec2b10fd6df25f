#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/runtime.h"
#include "platform/sound/sound.h"
#include "platform/sound/wav.h"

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
    platform::Runtime::reset();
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

}  // namespace
