// G.711 against sox's coder: every 16-bit sample encodes to the byte sox writes, every byte
// decodes to the sample sox reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "VoiceEngine/G711.h"
#include "VoiceEngine/G711Decoder.h"
#include "VoiceEngine/G711Encoder.h"
#include "oskit/foundation/tests/ExternalTool.h"

namespace {

// A file that cannot be opened gives an empty vector, which the size assertions then catch.
std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are written out before sox
// opens the file.
void writeBytes(const std::string& path, const void* data, std::size_t length)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
}

// soxEncoding is the name sox takes after -e for the same law.
struct LawCase {
    voe::G711::Law law;
    const char* soxEncoding;
};

class G711AgainstSox : public ::testing::TestWithParam<LawCase> {};

}  // namespace

TEST_P(G711AgainstSox, EncodesEverySampleAsSoxDoes)
{
    std::vector<std::int16_t> every;
    // The counter is an int because a 16-bit one could never pass 32767, and the loop would not
    // end.
    for (int value = -32768; value <= 32767; ++value) {
        every.push_back(static_cast<std::int16_t>(value));
    }
    // Written in the host's byte order while -L makes sox read little-endian, so this test needs a
    // little-endian host.
    writeBytes("every.s16", every.data(), every.size() * 2);
    // -D turns off dithering, whose random noise could change the bytes sox writes.
    ExternalTool::output(std::string("sox -D -t raw -r 8000 -e signed -b 16 -c 1 -L every.s16 -t raw -e ") +
                         GetParam().soxEncoding + " -b 8 every.g711");
    std::vector<std::uint8_t> expected = readBytes("every.g711");
    ASSERT_EQ(expected.size(), every.size());

    // Given the whole count, the encoder covers all 65536 samples in one call.
    voe::G711Encoder encoder(GetParam().law, every.size());
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(encoder.encode(every.data(), ours));
    std::size_t differing = 0;
    for (std::size_t index = 0; index < every.size(); ++index) {
        // The increment runs only for a mismatch, so all of them are counted but just the first
        // five are described.
        if (ours[index] != expected[index] && differing++ < 5) {
            ADD_FAILURE() << "sample " << every[index] << ": ours " << int(ours[index]) << ", sox " << int(expected[index]);
        }
    }
    EXPECT_EQ(differing, 0u);
}

TEST_P(G711AgainstSox, DecodesEveryCodeAsSoxDoes)
{
    std::vector<std::uint8_t> codes;
    for (int code = 0; code < 256; ++code) {
        codes.push_back(static_cast<std::uint8_t>(code));
    }
    writeBytes("codes.g711", codes.data(), codes.size());
    ExternalTool::output(std::string("sox -D -t raw -r 8000 -e ") + GetParam().soxEncoding +
                         " -b 8 -c 1 codes.g711 -t raw -e signed -b 16 -L codes.s16");
    std::vector<std::uint8_t> bytes = readBytes("codes.s16");
    ASSERT_EQ(bytes.size(), 512u);

    voe::G711Decoder decoder(GetParam().law);
    std::vector<std::int16_t> ours;
    ASSERT_TRUE(decoder.decode(codes.data(), codes.size(), ours));
    for (std::size_t code = 0; code < 256; ++code) {
        // Joined low byte first, whatever the host's order: 0x84 then 0x82 give 0x8284, which is
        // 33412 and becomes -32124 as a signed sample.
        auto expected = static_cast<std::int16_t>(bytes[2 * code] | (bytes[2 * code + 1] << 8));
        EXPECT_EQ(ours[code], expected) << "code " << code;
    }
}

// The lambda supplies the case names, since sox's own names contain a hyphen, which GoogleTest
// does not accept there.
INSTANTIATE_TEST_SUITE_P(Laws, G711AgainstSox,
                         ::testing::Values(LawCase{voe::G711::Law::MuLaw, "u-law"}, LawCase{voe::G711::Law::ALaw, "a-law"}),
                         [](const auto& info) { return info.param.law == voe::G711::Law::MuLaw ? "MuLaw" : "ALaw"; });
