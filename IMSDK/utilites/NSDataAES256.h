#pragma once

#include <optional>
#include <string>

// AES-256 (ECB, zero padding) of raw bytes under a key text given by the caller: the text's ISO
// Latin-1 bytes, zero filled to 32. The command body cipher uses it with the per-command key.
class NSDataAES256 {
public:
    using Bytes = std::string;  // raw bytes

    // Absent when the key has characters outside Latin-1 or more than 32 of them.
    static std::optional<Bytes> AES256EncryptWithKey_IM(const Bytes& data, const std::string& key);
    // Absent as above, or when the data is not a whole number of blocks.
    static std::optional<Bytes> AES256DecryptWithKey_IM(const Bytes& data, const std::string& key);
};
