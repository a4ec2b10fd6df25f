// Broken and hostile artwork is refused by the loader with one line naming the file, the symbol
// and the fault (the same table is played through the program in tests/app/faults_test.cpp).
#include "tests/platform/artwork_hostile_cases.h"

using namespace platform;
using namespace artwork_test;

namespace {

class HostileArtwork : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileArtwork, IsRefusedWithOneLineNamingFileSymbolAndFault) {
    const HostileCase& c = GetParam();
    ScratchAssets assets;
    c.make(assets);
    SymbolLibrary lib;
    std::string message = artworkError([&] { loadArtwork(assets.dir(), lib); });
    EXPECT_EQ(message.rfind(namedIn(c), 0), 0u) << "got: " << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << "got: " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Nothing in it can drive a terminal: no C0 control, no C1 control (U+0080..U+009F).
    for (size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
        EXPECT_FALSE(byte < 0x20 || byte == 0x7f || (byte == 0xc2 && next >= 0x80 && next <= 0x9f))
            << "control character at " << i << " in: " << message;
    }
    EXPECT_LE(message.size(), 603u) << "600 bytes and the ellipsis at most";
}

INSTANTIATE_TEST_SUITE_P(Loader, HostileArtwork, ::testing::ValuesIn(hostileArtwork()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
