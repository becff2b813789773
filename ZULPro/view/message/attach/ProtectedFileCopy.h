#pragma once
// Protected copies of downloaded files: encrypted with a key made for this device and kept in
// the keychain, authenticated before any of their content is handed out. The work runs on a
// background queue in 32768-byte pieces; completions run on the main queue.
#include <functional>
#include <optional>
#include <string>

class ProtectedFileCopy {
public:
    static constexpr std::size_t kChunkSize = 32768;
    // The keychain item that holds the device's file key.
    static constexpr const char* kKeychainKey = "zulclient_filecryptkey";

    // The device's key, made and stored on first use; absent when the keychain cannot keep it.
    static std::optional<std::string> deviceKey();

    // Writes the protected copy of `plainPath` at `cryptPath` (whole, or not at all) and deletes
    // the plain file either way, so that it never outlives a failed protection; false when the
    // copy could not be written.
    static void encrypt(const std::string& plainPath, const std::string& cryptPath, std::function<void(bool)> done);
    // The plain content, or nothing when the copy is missing, damaged or not this device's.
    static void decrypt(const std::string& cryptPath, std::function<void(std::optional<std::string>)> done);

    // The same, on the calling thread.
    static bool encryptNow(const std::string& plainPath, const std::string& cryptPath);
    static std::optional<std::string> decryptNow(const std::string& cryptPath);
};
