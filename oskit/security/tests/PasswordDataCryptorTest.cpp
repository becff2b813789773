// The password cryptors against published vectors and OpenSSL's command line: what the
// encryptor writes is read back by `openssl kdf`, `openssl enc -d -aes-256-cbc` and
// `openssl dgst -mac HMAC`; the decryptor refuses altered, cut and foreign data.
#include "oskit/foundation/HexText.h"
#include "oskit/security/CipherAndMac.h"
#include "oskit/security/PasswordCryptorFormat.h"
#include "oskit/security/PasswordDataDecryptor.h"
#include "oskit/security/PasswordDataEncryptor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using oskit::HexText;
using oskit::PasswordCryptorFormat;
using oskit::PasswordDataDecryptor;
using oskit::PasswordDataEncryptor;
using Format = oskit::PasswordCryptorFormat;

std::string hex(std::string_view bytes) { return HexText::lowercase(bytes); }
std::string unhex(std::string_view text) { return HexText::decode(text).value(); }

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on each run and a
// failure can be repeated.
std::string randomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Feeds the data in pieces of `chunk` bytes; the whole output and how many calls said finished.
struct Encrypted {
    std::string bytes;
    // Stays at 1 when the end is told once; a second final call would show here.
    int finishedCalls = 0;
};

// An empty text skips the loop, and finish() alone gives the header, one padding block and the
// HMAC: 34 + 16 + 32 = 82 bytes. `chunk` must not be 0, or the loop would not advance.
Encrypted encrypt(const std::string& password, const std::string& plain, std::size_t chunk)
{
    Encrypted out;
    PasswordDataEncryptor encryptor(password, [&](PasswordDataEncryptor& self, std::string_view piece) {
        out.bytes.append(piece);
        if (self.isFinished()) ++out.finishedCalls;
    });
    // substr shortens the last piece by itself: 16 bytes in chunks of 7 go in as 7, 7 and 2.
    for (std::size_t at = 0; at < plain.size(); at += chunk) encryptor.addData(std::string_view(plain).substr(at, chunk));
    encryptor.finish();
    return out;
}

struct Decrypted {
    std::string bytes;
    std::optional<PasswordDataDecryptor::Error> error;
    bool finished = false;
};

// Collects output as it comes, also output that a later error disowns, so `bytes` means something
// only when `error` is absent. `finished` keeps what the last handler call saw.
Decrypted decrypt(const std::string& password, const std::string& data, std::size_t chunk)
{
    Decrypted out;
    PasswordDataDecryptor decryptor(password, [&](PasswordDataDecryptor& self, std::string_view piece) {
        out.bytes.append(piece);
        out.finished = self.isFinished();
    });
    for (std::size_t at = 0; at < data.size(); at += chunk) decryptor.addData(std::string_view(data).substr(at, chunk));
    decryptor.finish();
    out.error = decryptor.error();
    return out;
}

// Returns what the command prints on its standard output. A pipe that cannot be opened gives an
// empty text, which the comparisons made with it then catch.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    // Read by count, not up to a terminator, so zero bytes would pass through as well.
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    ::pclose(pipe);
    return output;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "4B:00:79..." as `openssl kdf` prints it, back to bytes.
std::string opensslKdf(const std::string& password, const std::string& salt)
{
    // The password stands unquoted in a shell command, so it must hold no character special to the
    // shell. The salt is raw bytes and therefore goes as hex.
    std::string text = run("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:" + password +
                           " -kdfopt hexsalt:" + hex(salt) + " -kdfopt iter:10000 PBKDF2");
    std::string digits;
    for (char c : text) {
        // Drops the colons and the line end: 32 bytes leave 64 digits.
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    }
    return unhex(digits);
}

// Checks the primitives alone, so a failure here points at one of them and a failure only further
// down at how they are put together.
TEST(PasswordDataCryptor, PublishedVectorsOfItsPieces)
{
    // PBKDF2-HMAC-SHA1, RFC 6070: "password", "salt", 4096 rounds; the first 20 bytes.
    EXPECT_EQ(hex(Format::deriveKey("password", "salt", 4096)).substr(0, 40), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
    // AES-256-CBC, NIST SP 800-38A F.2.5 and F.2.6, first block.
    const std::string key = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    oskit::CipherAndMac encryptor(oskit::CipherAndMac::Direction::Encrypt, key, iv, "Jefe");
    // A full block comes out of the update at once. cipherFinish() is not called, as it would add
    // a padding block that the vector does not have.
    EXPECT_EQ(hex(encryptor.cipherUpdate(unhex("6bc1bee22e409f96e93d7e117393172a"))), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // HMAC-SHA256, RFC 4231 case 2.
    encryptor.macUpdate("what do ya want ");
    // The message is split over two updates, which must give the same HMAC as one.
    encryptor.macUpdate("for nothing?");
    EXPECT_EQ(hex(encryptor.macFinish()), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(PasswordDataCryptor, WhatItWritesOpenSslReadsBack)
{
    const std::string password = "device-key-7f3a";
    const std::string plain = randomBytes(100000, 3);
    const Encrypted sealed = encrypt(password, plain, 32768);
    EXPECT_EQ(sealed.finishedCalls, 1);
    // 100000 is 6250 whole blocks, so a seventeenth-byte remainder never arises and padding adds a
    // full block: 34 + 100016 + 32 = 100082.
    ASSERT_EQ(sealed.bytes.size(), Format::kHeaderLength + (plain.size() / 16 + 1) * 16 + Format::kHmacLength);
    EXPECT_EQ(sealed.bytes[0], 1);
    EXPECT_EQ(sealed.bytes[1], 1);

    const auto folder = std::filesystem::temp_directory_path() / ("cryptor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The salts and the vector are cut out at plain numbers, so a change of the header's layout
    // shows up here.
    const std::string encryptionSalt = sealed.bytes.substr(2, 8);
    const std::string hmacSalt = sealed.bytes.substr(10, 8);
    const std::string iv = sealed.bytes.substr(18, 16);
    // The HMAC covers the header and the ciphertext, so `body` is all but the last 32 bytes; the
    // cipher's share is `body` without its header.
    const std::string body = sealed.bytes.substr(0, sealed.bytes.size() - Format::kHmacLength);
    const std::string ciphertext = body.substr(Format::kHeaderLength);
    std::ofstream(folder / "body", std::ios::binary) << body;
    std::ofstream(folder / "ciphertext", std::ios::binary) << ciphertext;

    const std::string key = opensslKdf(password, encryptionSalt);
    const std::string hmacKey = opensslKdf(password, hmacSalt);
    // Stops the test on a mismatch, since with a wrong key the checks below would fail for that
    // reason alone.
    ASSERT_EQ(key, Format::deriveKey(password, encryptionSalt));
    EXPECT_NE(key, hmacKey) << "two salts, two keys";

    run("openssl enc -d -aes-256-cbc -K " + hex(key) + " -iv " + hex(iv) + " -in " + (folder / "ciphertext").string() +
        " -out " + (folder / "plain").string());
    // openssl strips the padding itself, so exactly 100000 bytes must come back. EXPECT_TRUE
    // prints no operands, where EXPECT_EQ would dump them all.
    EXPECT_TRUE(fileText(folder / "plain") == plain) << "openssl enc -d gives the plain bytes";

    const std::string mac = run("openssl dgst -sha256 -mac HMAC -macopt hexkey:" + hex(hmacKey) + " " +
                                (folder / "body").string());
    // The command prints a label beside the digits, so the HMAC is searched for in its output.
    EXPECT_NE(mac.find(hex(sealed.bytes.substr(sealed.bytes.size() - 32))), std::string::npos) << mac;
    std::filesystem::remove_all(folder);
}

TEST(PasswordDataCryptor, ReadsBackWhateverThePieceSizes)
{
    // Length 0 seals to padding alone, 16 to a full block and a padding block, and 70001 leaves
    // one byte over after 4375 blocks.
    for (const std::size_t length : {std::size_t{0}, std::size_t{16}, std::size_t{70001}}) {
        SCOPED_TRACE(length);
        const std::string plain = randomBytes(length, 9);
        const std::string sealed = encrypt("pw", plain, 32768).bytes;
        // Small pieces split the header and the HMAC: with 7 bytes at a time, the fifth piece
        // brings the last 6 header bytes and the first of the ciphertext.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{32768}}) {
            // Fed byte by byte, the longest text would take 70082 calls.
            if (chunk == 1 && length > 100) continue;
            const Decrypted opened = decrypt("pw", sealed, chunk);
            EXPECT_TRUE(opened.finished);
            EXPECT_FALSE(opened.error);
            EXPECT_TRUE(opened.bytes == plain);
        }
    }
    EXPECT_NE(encrypt("pw", "same", 4).bytes, encrypt("pw", "same", 4).bytes) << "fresh salts and vector each time";
}

TEST(PasswordDataCryptor, AlteredCutOrForeignDataIsRefusedAtTheEnd)
{
    const std::string plain = randomBytes(5000, 4);
    const std::string sealed = encrypt("right", plain, 32768).bytes;
    using Error = PasswordDataDecryptor::Error;
    struct Case {
        const char* what;
        std::string data;
        std::string password;
        Error error;
    };
    std::string flippedBody = sealed;
    // CBC decrypts altered ciphertext without complaint, garbling one block and a bit of the next;
    // the HMAC is what notices.
    flippedBody[Format::kHeaderLength + 100] ^= 0x01;
    std::string flippedMac = sealed;
    flippedMac.back() ^= 0x80;
    std::string flippedSalt = sealed;
    // Byte 3 lies in the encryption salt. The HMAC key stays right, but the header is covered, so
    // the HMAC no longer matches.
    flippedSalt[3] ^= 0x01;
    std::string otherVersion = sealed;
    otherVersion[0] = 3;
    // With the last 16 bytes gone, the final 32 are a ciphertext block and half the HMAC, taken as
    // an HMAC that cannot match. Ten bytes after the header are too few to be one, hence
    // BadFormat; with no data the streams never start.
    const Case cases[] = {
        {"one bit of the ciphertext", flippedBody, "right", Error::Unauthenticated},
        {"one bit of the HMAC", flippedMac, "right", Error::Unauthenticated},
        {"one bit of a salt", flippedSalt, "right", Error::Unauthenticated},
        {"the wrong password", sealed, "wrong", Error::Unauthenticated},
        {"the last block gone", sealed.substr(0, sealed.size() - 16), "right", Error::Unauthenticated},
        {"only the header", sealed.substr(0, Format::kHeaderLength + 10), "right", Error::BadFormat},
        {"not ours", otherVersion, "right", Error::BadFormat},
        {"nothing", "", "right", Error::BadFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decrypted opened = decrypt(c.password, c.data, 1000);
        EXPECT_TRUE(opened.finished);
        // An absent error is unequal to each expected one, so data that is wrongly accepted fails
        // here too.
        EXPECT_EQ(opened.error, c.error);
    }
}

}  // namespace
