/*
 * Enciphers text or raw bytes with SM4 in ECB or CBC mode. An object holds the key, the vector and
 * the mode, which the init methods set; encryption and decryption choose by that mode and pass the
 * stored values to static methods. Those check the arguments, build a cipher for the one call and
 * run the mode helpers. Text is carried as Base64 and has to be UTF-8 once deciphered, whereas the
 * data methods take and return raw bytes and work in ECB mode only.
 */
#include "IMSDK/utilites/TTAlgorithmSM4.h"

#include "IMSDK/utilites/SM4BlockCipher.h"
#include "IMSDK/utilites/XJZeroPadding.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/foundation/Utf16Text.h"

#include <algorithm>

namespace {

using Bytes = TTAlgorithmSM4::Bytes;
constexpr size_t BLOCK = SM4BlockCipher::BLOCK_SIZE;

const char* const CBC_ENCRYPT_ARGUMENTS_UNFIT = "CBC模式 encryptionWithSM4Key方法入参有问题";
const char* const CBC_DECRYPT_ARGUMENTS_UNFIT = "CBC模式 decryptionWithSM4Key方法入参有问题";
// The data methods report with the two ECB lines as well, so the console does not tell text calls
// from data calls.
const char* const ECB_ENCRYPT_ARGUMENTS_UNFIT = "ECB模式 encryptionWithSM4Key方法入参有问题";
const char* const ECB_DECRYPT_ARGUMENTS_UNFIT = "ECB模式 decryptionWithSM4Key方法入参有问题";

// Measures the UTF-16 length, not the bytes: sixteen é pass, although they take 32 bytes in UTF-8.
// materialFrom settles what becomes of the surplus.
bool hasSixteenCharacters(const std::string& text) {
    return oskit::Utf16Text::length(text) == 16;
}

// The key (or vector) bytes are the encoded text up to its first zero byte, zero filled; a
// character U+0000 therefore ends the key material.
SM4BlockCipher::Key materialFrom(std::string_view encoded) {
    SM4BlockCipher::Key material{};
    // Without a zero byte, find returns npos, which min brings down to 16; so the copy never
    // exceeds the array. Longer encodings lose the bytes after the sixteenth, and "abc" would give
    // three bytes followed by thirteen zeros.
    const std::string_view used = encoded.substr(0, std::min(encoded.find('\0'), material.size()));
    std::copy(used.begin(), used.end(), material.begin());
    return material;
}

// The strings hold char while the cipher works on uint8_t, hence the cast. The pointer lasts only
// as long as the string is neither resized nor destroyed.
uint8_t* blockAt(Bytes& bytes, size_t offset) {
    return reinterpret_cast<uint8_t*>(bytes.data() + offset);
}

const uint8_t* blockAt(const Bytes& bytes, size_t offset) {
    return reinterpret_cast<const uint8_t*>(bytes.data() + offset);
}

Bytes ecbEncrypt(const SM4BlockCipher& cipher, std::string_view plain) {
    Bytes blocks = XJZeroPadding::pad(plain);
    // Enciphers in place. The division relies on pad returning whole blocks, as a partial block at
    // the end would be left unenciphered.
    cipher.encryptBlocks(blockAt(blocks, 0), blockAt(blocks, 0), blocks.size() / BLOCK);
    return blocks;
}

// Takes the blocks by value, so deciphering in place changes a copy and not the caller's data. A
// length of 20 is refused, 32 is two blocks, and 0 passes with nothing to decipher.
std::optional<Bytes> ecbDecrypt(const SM4BlockCipher& cipher, Bytes blocks) {
    if (blocks.size() % BLOCK != 0) {
        return std::nullopt;
    }
    cipher.decryptBlocks(blockAt(blocks, 0), blockAt(blocks, 0), blocks.size() / BLOCK);
    XJZeroPadding::strip(blocks);
    return blocks;
}

Bytes cbcEncrypt(const SM4BlockCipher& cipher, const SM4BlockCipher::Key& iv, std::string_view plain) {
    Bytes blocks = XJZeroPadding::pad(plain);
    // Points at the vector for the first block and later at the cipher block just written. The
    // buffer keeps its size throughout the loop, so the pointer stays valid.
    const uint8_t* previous = iv.data();
    for (size_t at = 0; at < blocks.size(); at += BLOCK) {
        uint8_t* block = blockAt(blocks, at);
        for (size_t i = 0; i < BLOCK; ++i) {
            block[i] ^= previous[i];
        }
        // Each block needs the finished one before it, so the blocks go singly here and cannot use
        // encryptBlocks.
        cipher.encryptBlock(block, block);
        previous = block;
    }
    return blocks;
}

std::optional<Bytes> cbcDecrypt(const SM4BlockCipher& cipher, const SM4BlockCipher::Key& iv, const Bytes& blocks) {
    if (blocks.size() % BLOCK != 0) {
        return std::nullopt;
    }
    // Needs a buffer of its own: every cipher block is still wanted, unchanged, as the chain value
    // for the block after it.
    Bytes plain(blocks.size(), '\0');
    const uint8_t* previous = iv.data();
    for (size_t at = 0; at < blocks.size(); at += BLOCK) {
        uint8_t* block = blockAt(plain, at);
        cipher.decryptBlock(blockAt(blocks, at), block);
        for (size_t i = 0; i < BLOCK; ++i) {
            block[i] ^= previous[i];
        }
        // The chain runs over the cipher block, not the plain one just obtained, mirroring
        // cbcEncrypt.
        previous = blockAt(blocks, at);
    }
    XJZeroPadding::strip(plain);
    return plain;
}

// A text is enciphered up to its first U+0000 character.
std::string_view plainTextPart(const std::string& text) {
    // Without a U+0000 the whole text remains; one at the very start leaves an empty part. The
    // view points into the caller's string and must not outlive it.
    return std::string_view(text).substr(0, text.find('\0'));
}

// Merges two failures into one absent result: blocks that could not be deciphered and bytes that
// are not UTF-8.
std::optional<std::string> asText(const std::optional<Bytes>& plain) {
    return plain ? oskit::TextEncoding::utf8Text(*plain) : std::nullopt;
}

void reportUnfitArguments(const char* line) {
    oskit::ConsoleLog::write(line);
}

}  // namespace

TTAlgorithmSM4 TTAlgorithmSM4::cbcSM4WithKey_iv(const std::string& key, const std::string& iv) {
    TTAlgorithmSM4 algorithm;
    algorithm.initWithKey_iv(key, iv);
    return algorithm;
}

TTAlgorithmSM4 TTAlgorithmSM4::ecbSM4WithKey(const std::string& key) {
    TTAlgorithmSM4 algorithm;
    algorithm.initWithKey(key);
    return algorithm;
}

TTAlgorithmSM4& TTAlgorithmSM4::initWithKey_iv(const std::string& key, const std::string& iv) {
    key_ = key;
    iv_ = iv;
    type_ = TYPE_CBC;
    return *this;
}

TTAlgorithmSM4& TTAlgorithmSM4::initWithKey(const std::string& key) {
    key_ = key;
    // Leaves iv_ as it was, since ECB never reads it. Calling either init method again switches
    // the object's mode for later calls.
    type_ = TYPE_ECB;
    return *this;
}

std::optional<std::string> TTAlgorithmSM4::encryption(const std::string& text) const {
    if (type_ == TYPE_CBC) {
        return encryptionTextWithSM4CBCMode(text);
    }
    if (type_ == TYPE_ECB) {
        return encryptionTextWithSM4ECBMode(text);
    }
    // Reached when the mode is neither CBC nor ECB; nothing is written to the console then.
    return std::nullopt;
}

std::optional<std::string> TTAlgorithmSM4::decryption(const std::string& base64Text) const {
    if (type_ == TYPE_CBC) {
        return decryptionTextWithSM4CBCMode(base64Text);
    }
    if (type_ == TYPE_ECB) {
        return decryptionTextWithSM4ECBMode(base64Text);
    }
    return std::nullopt;
}

std::optional<Bytes> TTAlgorithmSM4::encryptionData(const Bytes& data) const {
    // An object set up for CBC gets no result for raw data, and no console line either.
    return type_ == TYPE_ECB ? encryptionDataWithSM4ECBMode(data) : std::nullopt;
}

std::optional<Bytes> TTAlgorithmSM4::decryptionData(const Bytes& data) const {
    return type_ == TYPE_ECB ? decryptionDataWithSM4ECBMode(data) : std::nullopt;
}

std::optional<std::string> TTAlgorithmSM4::encryptionTextWithSM4CBCMode(const std::string& text) const {
    return encryptionWithSM4Key_iv_encryptionText(key_, iv_, text);
}

std::optional<std::string> TTAlgorithmSM4::decryptionTextWithSM4CBCMode(const std::string& base64Text) const {
    return decryptionWithSM4Key_iv_decryptionText(key_, iv_, base64Text);
}

std::optional<std::string> TTAlgorithmSM4::encryptionTextWithSM4ECBMode(const std::string& text) const {
    return encryptionWithSM4Key_encryptionText(key_, text);
}

std::optional<std::string> TTAlgorithmSM4::decryptionTextWithSM4ECBMode(const std::string& base64Text) const {
    return decryptionWithSM4Key_decryptionText(key_, base64Text);
}

std::optional<Bytes> TTAlgorithmSM4::encryptionDataWithSM4ECBMode(const Bytes& data) const {
    return encryptionDataWithSM4Key_encryptionData(key_, data);
}

std::optional<Bytes> TTAlgorithmSM4::decryptionDataWithSM4ECBMode(const Bytes& data) const {
    return decryptionDataWithSM4Key_decryptionData(key_, data);
}

std::optional<std::string> TTAlgorithmSM4::encryptionWithSM4Key_iv_encryptionText(const std::string& key, const std::string& iv, const std::string& text) {
    // Looks at the whole text, before the cut at U+0000, so a text that begins with that character
    // still passes.
    if (!hasSixteenCharacters(key) || !hasSixteenCharacters(iv) || text.empty()) {
        reportUnfitArguments(CBC_ENCRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    const SM4BlockCipher cipher(materialFrom(key));
    // The temporary vector lives until the full expression ends, so the pointer cbcEncrypt keeps
    // to it holds for the whole call.
    return oskit::Base64::encodeWithLineBreaks(cbcEncrypt(cipher, materialFrom(iv), plainTextPart(text)));
}

std::optional<std::string> TTAlgorithmSM4::decryptionWithSM4Key_iv_decryptionText(const std::string& key, const std::string& iv, const std::string& base64Text) {
    if (!hasSixteenCharacters(key) || !hasSixteenCharacters(iv) || base64Text.empty()) {
        reportUnfitArguments(CBC_DECRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    const auto sealed = oskit::Base64::decode(base64Text);
    if (!sealed) {
        // Unreadable Base64 gives no result silently; the console line is kept for arguments of
        // the wrong length.
        return std::nullopt;
    }
    const SM4BlockCipher cipher(materialFrom(key));
    return asText(cbcDecrypt(cipher, materialFrom(iv), *sealed));
}

std::optional<std::string> TTAlgorithmSM4::encryptionWithSM4Key_encryptionText(const std::string& key, const std::string& text) {
    if (!hasSixteenCharacters(key) || text.empty()) {
        reportUnfitArguments(ECB_ENCRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    // Text calls take the key's UTF-8 bytes, unlike the data methods.
    const SM4BlockCipher cipher(materialFrom(key));
    return oskit::Base64::encodeWithLineBreaks(ecbEncrypt(cipher, plainTextPart(text)));
}

std::optional<std::string> TTAlgorithmSM4::decryptionWithSM4Key_decryptionText(const std::string& key, const std::string& base64Text) {
    if (!hasSixteenCharacters(key) || base64Text.empty()) {
        reportUnfitArguments(ECB_DECRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    const auto sealed = oskit::Base64::decode(base64Text);
    if (!sealed) {
        return std::nullopt;
    }
    const SM4BlockCipher cipher(materialFrom(key));
    return asText(ecbDecrypt(cipher, *sealed));
}

std::optional<Bytes> TTAlgorithmSM4::encryptionDataWithSM4Key_encryptionData(const std::string& key, const Bytes& data) {
    // Here the key bytes are Latin-1. An ASCII key gives the same cipher as in the text methods,
    // but one containing é gives another, so the two kinds of call cannot read each other's
    // output.
    const auto latin1Key = oskit::TextEncoding::utf8ToLatin1(key);
    if (!hasSixteenCharacters(key) || !latin1Key || data.empty()) {
        reportUnfitArguments(ECB_ENCRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    // Sixteen Latin-1 characters are exactly sixteen bytes, so no key byte is cut off for length.
    const SM4BlockCipher cipher(materialFrom(*latin1Key));
    // The data goes in whole, without the cut at a zero byte that text gets, because zero is an
    // ordinary value in raw bytes.
    return ecbEncrypt(cipher, data);
}

std::optional<Bytes> TTAlgorithmSM4::decryptionDataWithSM4Key_decryptionData(const std::string& key, const Bytes& data) {
    // Must convert the key just as the encrypting side does, or the ciphers differ.
    const auto latin1Key = oskit::TextEncoding::utf8ToLatin1(key);
    if (!hasSixteenCharacters(key) || !latin1Key || data.empty()) {
        reportUnfitArguments(ECB_DECRYPT_ARGUMENTS_UNFIT);
        return std::nullopt;
    }
    const SM4BlockCipher cipher(materialFrom(*latin1Key));
    // Returns the bytes without the UTF-8 check of the text methods; a length that is not a
    // multiple of 16 gives no result.
    return ecbDecrypt(cipher, data);
}
