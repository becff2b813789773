#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// AES-256 in ECB mode with zero padding, keyed by an already encoded key text: its bytes (at most
// 32; inner zero bytes kept) zero filled to 32. Shared by the fixed-key and the caller-key ciphers,
// which differ only in how they encode the key text. The cipher reads the plain bytes where they
// lie and writes straight into the result: no copy of them is made first.
class XJAES256Cipher {
public:
    using Bytes = std::string;  // raw bytes

    // Absent when the encoded key is longer than 32 bytes.
    static std::optional<Bytes> encrypt(std::string_view plain, std::string_view encodedKey);
    // The same for the data's bytes from the offset on followed by the following pieces (which
    // must not lie in data), padded and enciphered into data from the offset on; false (data
    // unspecified) where encrypt answers none.
    static bool encryptInPlace(Bytes& data, std::string_view encodedKey, size_t offset = 0,
                               std::initializer_list<std::string_view> following = {});
    // Absent as above, or when the data is not a whole number of blocks.
    static std::optional<Bytes> decrypt(std::string_view sealed, std::string_view encodedKey);
};
