/*
 * Compares the SM4 code with OpenSSL and with fixed vectors, from the single block up to the text
 * forms. The helpers draw keys and data from a seeded generator, and openSslSm4 produces the
 * expected cipher bytes with the same zero padding. Text results are Base64 and are decoded before
 * the comparison with OpenSSL; data results are compared as they are. The refusal tests capture
 * the console to see which log line, if any, goes with an absent result.
 */
#include "IMSDK/utilites/SM4BlockCipher.h"
#include "IMSDK/utilites/TTAlgorithmSM4.h"

#include "oskit/foundation/Base64.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/HexText.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>

#include <random>

namespace {

using Bytes = TTAlgorithmSM4::Bytes;

Bytes fromHex(const std::string& hex) {
    return oskit::HexText::decode(hex).value();
}

// OpenSSL takes unsigned char while Bytes holds char. The pointer is good only while the given
// bytes live and stay unchanged.
const unsigned char* unsignedBytes(const Bytes& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// OpenSSL's SM4 over data that the test pads with zeros itself.
Bytes openSslSm4(const char* cipherName, const Bytes& key, const Bytes& iv, Bytes plain, bool encrypt) {
    if (encrypt) {
        // Data that already fills its blocks gets a whole block more: 15 bytes become 16, but 16
        // become 32.
        plain.append(16 - plain.size() % 16, '\0');
    }
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    EXPECT_NE(cipher, nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // ECB callers pass an empty vector, which turns into a null pointer because that mode takes
    // none.
    EVP_CipherInit_ex(context, cipher, nullptr, unsignedBytes(key), iv.empty() ? nullptr : unsignedBytes(iv), encrypt ? 1 : 0);
    // The zeros are already in place. With padding left on, OpenSSL would add a block of its own
    // when encrypting, and the sizes would no longer match.
    EVP_CIPHER_CTX_set_padding(context, 0);
    // One spare block, since an update may write up to a block more than it was given.
    std::vector<unsigned char> out(plain.size() + 16);
    int written = 0;
    int last = 0;
    EVP_CipherUpdate(context, out.data(), &written, unsignedBytes(plain), static_cast<int>(plain.size()));
    EVP_CipherFinal_ex(context, out.data() + written, &last);
    out.resize(written + last);
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    return Bytes(out.begin(), out.end());
}

std::string randomKeyText(std::mt19937& random) {
    // Printable ASCII: one byte per character in either encoding.
    std::uniform_int_distribution<int> character(33, 126);
    std::string key;
    for (int i = 0; i < 16; ++i) {
        key += static_cast<char>(character(random));
    }
    return key;
}

Bytes randomBytes(std::mt19937& random, size_t length) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(length, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(byte(random));
    }
    if (!bytes.empty() && bytes.back() == '\0') {
        bytes.back() = 1;  // a trailing zero is indistinguishable from padding
    }
    return bytes;
}

TEST(SM4BlockCipher, StandardExample) {
    const Bytes material = fromHex("0123456789abcdeffedcba9876543210");
    SM4BlockCipher::Key key;
    std::copy(material.begin(), material.end(), key.begin());
    const SM4BlockCipher cipher(key);
    const auto asBytes = [](const uint8_t* block) { return Bytes(reinterpret_cast<const char*>(block), 16); };

    uint8_t block[16];
    cipher.encryptBlock(unsignedBytes(material), block);
    EXPECT_EQ(asBytes(block), fromHex("681edf34d206965e86b3e94f536e4246"));
    // Input and output are the same array, so deciphering has to work in place; the loop below
    // asks the same of enciphering.
    cipher.decryptBlock(block, block);
    EXPECT_EQ(asBytes(block), material);

    std::copy(material.begin(), material.end(), block);
    // Each pass enciphers the previous result, so an error in any pass carries through to the
    // final block.
    for (int i = 0; i < 1000000; ++i) {
        cipher.encryptBlock(block, block);
    }
    EXPECT_EQ(asBytes(block), fromHex("595298c7c6fd271f0402f804c33d3f66"));
}

TEST(TTAlgorithmSM4, EcbDataMatchesOpenSsl) {
    std::mt19937 random(7);
    // The lengths sit on and beside the edges of one block and of four blocks, where padding and
    // block loops go wrong first.
    for (size_t length : {1u, 5u, 15u, 16u, 17u, 47u, 63u, 64u, 65u, 1000u, 4097u}) {
        const std::string key = randomKeyText(random);
        const Bytes plain = randomBytes(random, length);

        const auto sealed = TTAlgorithmSM4::ecbSM4WithKey(key).encryptionData(plain);
        ASSERT_TRUE(sealed.has_value());
        // The division drops the remainder, so full blocks gain another: 15 gives 16, 16 gives 32
        // and 4097 gives 4112.
        EXPECT_EQ(sealed->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(*sealed, openSslSm4("SM4-ECB", key, {}, plain, true)) << length;
        EXPECT_EQ(TTAlgorithmSM4::ecbSM4WithKey(key).decryptionData(*sealed), plain) << length;
    }
}

TEST(TTAlgorithmSM4, CbcTextMatchesOpenSsl) {
    std::mt19937 random(11);
    const std::string key = randomKeyText(random);
    const std::string iv = randomKeyText(random);
    // 54 UTF-8 bytes, padded to 64, give 88 Base64 characters, so the line break is part of what
    // gets decoded here.
    const std::string text = "line one\nline two: 汉字 and more text past one block";
    const auto algorithm = TTAlgorithmSM4::cbcSM4WithKey_iv(key, iv);

    const auto sealed = algorithm.encryption(text);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(oskit::Base64::decode(*sealed), openSslSm4("SM4-CBC", key, iv, text, true));
    EXPECT_EQ(algorithm.decryption(*sealed), text);
}

TEST(TTAlgorithmSM4, EcbTextRoundTripsAndBreaksBase64Lines) {
    const auto algorithm = TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef");
    const std::string text(40, 'x');  // 48 cipher bytes: exactly 64 Base64 characters
    const auto sealed = algorithm.encryption(text);
    ASSERT_TRUE(sealed.has_value());
    // A line that is exactly full gets no break behind it.
    EXPECT_EQ(sealed->size(), 64u);
    EXPECT_EQ(algorithm.decryption(*sealed), text);

    const auto longer = algorithm.encryption(std::string(50, 'y'));  // 64 bytes: 88 characters
    ASSERT_TRUE(longer.has_value());
    // The break follows the 64th character and the remaining 24 come after it; decryption has to
    // skip it.
    EXPECT_EQ(longer->substr(64, 2), "\r\n");
    EXPECT_EQ(algorithm.decryption(*longer), std::string(50, 'y'));
}

TEST(TTAlgorithmSM4, InnerZeroBytesSurviveTrailingOnesAreLost) {
    const auto algorithm = TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef");
    // The explicit length keeps the zeros, as a plain literal would end at the first one.
    const Bytes inner("a\0\0b\0c", 6);
    EXPECT_EQ(algorithm.decryptionData(*algorithm.encryptionData(inner)), inner);
    // Padding adds twelve zeros to these four bytes. On the way back the data's own two zeros look
    // the same as those and are removed with them.
    const Bytes trailing("ab\0\0", 4);
    EXPECT_EQ(algorithm.decryptionData(*algorithm.encryptionData(trailing)), "ab");
}

TEST(TTAlgorithmSM4, UnfitArgumentsAreRefusedWithALogLine) {
    const Bytes data = "abc";
    struct Case {
        const char* what;
        // Kept as a function so that the call runs inside the loop, once the console capture is in
        // place. The lambdas refer to data, which has to outlive them.
        std::function<bool()> refused;
        const char* line;
    } const cases[] = {
        {"15-character key", [&] { return !TTAlgorithmSM4::ecbSM4WithKey("0123456789abcde").encryptionData(data); },
         "ECB模式 encryptionWithSM4Key方法入参有问题"},
        {"17-character key", [&] { return !TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef0").decryptionData(Bytes(16, 'x')); },
         "ECB模式 decryptionWithSM4Key方法入参有问题"},
        {"empty data", [&] { return !TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef").encryptionData({}); },
         "ECB模式 encryptionWithSM4Key方法入参有问题"},
        {"empty text", [&] { return !TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef").encryption(""); },
         "ECB模式 encryptionWithSM4Key方法入参有问题"},
        {"15-character vector", [&] { return !TTAlgorithmSM4::cbcSM4WithKey_iv("0123456789abcdef", "0123456789abcde").encryption("x"); },
         "CBC模式 encryptionWithSM4Key方法入参有问题"},
        {"short key for CBC deciphering", [&] { return !TTAlgorithmSM4::cbcSM4WithKey_iv("0123", "0123456789abcdef").decryption("AAAA"); },
         "CBC模式 decryptionWithSM4Key方法入参有问题"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oskit::ConsoleCapture console;
        EXPECT_TRUE(c.refused());
        // Exactly one line is expected. It names the mode and the direction but not the unfit
        // argument, so a bad key and empty data give the same text.
        EXPECT_EQ(console.messages(), std::vector<std::string>{c.line});
    }
}

TEST(TTAlgorithmSM4, DataOperationsNeedEcbAndKnownTypes) {
    oskit::ConsoleCapture console;
    const Bytes data = "abc";
    // Key and vector both fit, so the refusal comes from the mode alone: CBC works on texts only.
    // Unlike unfit arguments, it logs nothing.
    EXPECT_FALSE(TTAlgorithmSM4::cbcSM4WithKey_iv("0123456789abcdef", "0123456789abcdef").encryptionData(data));
    auto other = TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef");
    // Type 2 is neither of the two modes, and both the text and the data form refuse it silently.
    other.setType(2);
    EXPECT_FALSE(other.encryption("x"));
    EXPECT_FALSE(other.encryptionData(data));
    EXPECT_TRUE(console.messages().empty());
}

TEST(TTAlgorithmSM4, KeyMaterialEndsAtTheFirstZeroCharacter) {
    // Sixteen characters satisfy the length rule although the second is zero. The cipher then
    // works with the letter a followed by fifteen zero bytes.
    const std::string key("a\0cdefghijklmnop", 16);
    const Bytes plain = "hi";
    Bytes material(16, '\0');
    material[0] = 'a';
    const auto sealed = TTAlgorithmSM4::ecbSM4WithKey(key).encryptionData(plain);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(*sealed, openSslSm4("SM4-ECB", material, {}, plain, true));
}

TEST(TTAlgorithmSM4, TextFormKeysAreUtf8AndTextsEndAtTheirFirstZeroCharacter) {
    // 16 characters, 48 UTF-8 bytes: the text form keys with the first 16 bytes; the data form,
    // which needs Latin-1, refuses the key.
    const std::string key = "密钥密钥密钥密钥密钥密钥密钥密钥";
    const auto algorithm = TTAlgorithmSM4::ecbSM4WithKey(key);
    // Only the seven characters before the zero are enciphered, which makes a single padded block.
    const auto sealed = algorithm.encryption(std::string("visible\0hidden", 14));
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(oskit::Base64::decode(*sealed), openSslSm4("SM4-ECB", key.substr(0, 16), {}, "visible", true));
    EXPECT_EQ(algorithm.decryption(*sealed), "visible");

    // Capturing starts after the text calls, so the one line expected below belongs to the data
    // call.
    oskit::ConsoleCapture console;
    EXPECT_FALSE(algorithm.encryptionData("x").has_value());
    EXPECT_EQ(console.messages(), std::vector<std::string>{"ECB模式 encryptionWithSM4Key方法入参有问题"});
}

TEST(TTAlgorithmSM4, CipherTextOfPartialBlockIsRefused) {
    const auto algorithm = TTAlgorithmSM4::ecbSM4WithKey("0123456789abcdef");
    // The key fits, so the length alone causes the refusal: 15 is not a multiple of 16.
    EXPECT_FALSE(algorithm.decryptionData(Bytes(15, 'x')).has_value());
}

}  // namespace
