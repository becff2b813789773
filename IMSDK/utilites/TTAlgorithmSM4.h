#pragma once

#include <cstdint>
#include <optional>
#include <string>

// SM4 in ECB or CBC mode with zero padding, over key and vector texts of 16 characters. The data
// form takes and gives raw bytes (key in ISO Latin-1); the text form gives Base64 text (key and
// vector in UTF-8). Every operation answers none when its arguments are unfit.
class TTAlgorithmSM4 {
public:
    using Bytes = std::string;  // raw bytes

    static constexpr uint64_t TYPE_CBC = 0;
    static constexpr uint64_t TYPE_ECB = 1;

    TTAlgorithmSM4() = default;

    static TTAlgorithmSM4 cbcSM4WithKey_iv(const std::string& key, const std::string& iv);
    static TTAlgorithmSM4 ecbSM4WithKey(const std::string& key);
    TTAlgorithmSM4& initWithKey_iv(const std::string& key, const std::string& iv);
    TTAlgorithmSM4& initWithKey(const std::string& key);

    const std::string& key() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }
    const std::string& iv() const { return iv_; }
    void setIv(const std::string& iv) { iv_ = iv; }
    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }

    // Dispatch on the type.
    std::optional<std::string> encryption(const std::string& text) const;
    std::optional<std::string> decryption(const std::string& base64Text) const;
    std::optional<Bytes> encryptionData(const Bytes& data) const;  // ECB only
    std::optional<Bytes> decryptionData(const Bytes& data) const;  // ECB only

    std::optional<std::string> encryptionTextWithSM4CBCMode(const std::string& text) const;
    std::optional<std::string> decryptionTextWithSM4CBCMode(const std::string& base64Text) const;
    std::optional<std::string> encryptionTextWithSM4ECBMode(const std::string& text) const;
    std::optional<std::string> decryptionTextWithSM4ECBMode(const std::string& base64Text) const;
    std::optional<Bytes> encryptionDataWithSM4ECBMode(const Bytes& data) const;
    std::optional<Bytes> decryptionDataWithSM4ECBMode(const Bytes& data) const;

    static std::optional<std::string> encryptionWithSM4Key_iv_encryptionText(const std::string& key, const std::string& iv, const std::string& text);
    static std::optional<std::string> decryptionWithSM4Key_iv_decryptionText(const std::string& key, const std::string& iv, const std::string& base64Text);
    static std::optional<std::string> encryptionWithSM4Key_encryptionText(const std::string& key, const std::string& text);
    static std::optional<std::string> decryptionWithSM4Key_decryptionText(const std::string& key, const std::string& base64Text);
    static std::optional<Bytes> encryptionDataWithSM4Key_encryptionData(const std::string& key, const Bytes& data);
    static std::optional<Bytes> decryptionDataWithSM4Key_decryptionData(const std::string& key, const Bytes& data);

private:
    std::string key_;
    std::string iv_;
    uint64_t type_ = TYPE_CBC;
};
