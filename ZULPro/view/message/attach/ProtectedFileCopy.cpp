/*
 * Encrypts a downloaded file into a copy for this device and reads it back into memory. Both
 * directions stream the file in chunks through a password-based encryptor or decryptor, with the
 * keychain's key as password. The asynchronous calls wrap the ...Now methods on a background queue
 * and report on the main queue.
 */
#include "ZULPro/view/message/attach/ProtectedFileCopy.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "oskit/board/BoardKeychain.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RandomBytes.h"
#include "oskit/security/PasswordDataDecryptor.h"
#include "oskit/security/PasswordDataEncryptor.h"

namespace {

// Stored as hexadecimal text, 32 bytes make a key of 64 characters.
constexpr std::size_t kKeyBytes = 32;

// Feeds the file to `add` piece by piece; false on a read error.
template <class Add>
bool readInChunks(std::ifstream& in, Add add)
{
    std::string chunk(ProtectedFileCopy::kChunkSize, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually falls short and sets the fail bit, yet gcount() still tells what
        // arrived: 40000 bytes come as 32768 and then 7232.
        const auto read = static_cast<std::size_t>(in.gcount());
        if (read > 0) add(std::string_view(chunk.data(), read));
    }
    // The loop also ends on an error, so reaching the end of the file is what proves a whole read.
    return in.eof() && !in.bad();
}

// Writes the protected copy beside its place and moves it there once whole.
bool writeCopy(const std::string& plainPath, const std::string& cryptPath)
{
    const auto key = ProtectedFileCopy::deviceKey();
    std::ifstream in(plainPath, std::ios::binary);
    if (!key || !in) return false;
    // Work goes to a ".part" file, so a copy under the final name is a finished one.
    const std::string partPath = cryptPath + ".part";
    std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    oskit::PasswordDataEncryptor encryptor(*key, [&out](oskit::PasswordDataEncryptor&, std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
    const bool readWhole = readInChunks(in, [&](std::string_view piece) { encryptor.addData(piece); });
    // finish() must come before close(), because the encryptor's callback writes to this stream.
    encryptor.finish();
    out.close();
    std::error_code error;
    // The rename is tried just when reading and writing, including the flush on close, succeeded;
    // the comma expression then yields its error. On a failure the part file is removed.
    if (!readWhole || !out || (std::filesystem::rename(partPath, cryptPath, error), error)) {
        std::filesystem::remove(partPath, error);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ProtectedFileCopy::deviceKey()
{
    using oskit::board::BoardKeychain;
    // A stored value of another length counts as absent, and a new key takes its place.
    if (auto stored = BoardKeychain::readValueForKey(kKeychainKey); stored && stored->size() == 2 * kKeyBytes) {
        return stored;
    }
    const std::string made = oskit::HexText::lowercase(oskit::RandomBytes::generate(kKeyBytes));
    // A key that could not be stored is not handed out, since a copy made with it could not be
    // opened later.
    if (!BoardKeychain::writeValue_forKey(made, kKeychainKey)) return std::nullopt;
    return made;
}

bool ProtectedFileCopy::encryptNow(const std::string& plainPath, const std::string& cryptPath)
{
    const bool written = writeCopy(plainPath, cryptPath);
    std::error_code error;
    std::filesystem::remove(plainPath, error);
    return written;
}

std::optional<std::string> ProtectedFileCopy::decryptNow(const std::string& cryptPath)
{
    // Reads the keychain directly instead of calling deviceKey(), because a newly made key could
    // not open an existing copy.
    const auto key = oskit::board::BoardKeychain::readValueForKey(kKeychainKey);
    std::ifstream in(cryptPath, std::ios::binary);
    if (!key || !in) return std::nullopt;
    std::string plain;
    oskit::PasswordDataDecryptor decryptor(*key, [&plain](oskit::PasswordDataDecryptor&, std::string_view piece) {
        plain.append(piece);
    });
    const bool readWhole = readInChunks(in, [&](std::string_view piece) { decryptor.addData(piece); });
    decryptor.finish();
    // The pieces collected so far are dropped on an error, so a caller gets the whole content or
    // nothing.
    if (!readWhole || decryptor.error()) return std::nullopt;
    return plain;
}

void ProtectedFileCopy::encrypt(const std::string& plainPath, const std::string& cryptPath, std::function<void(bool)> done)
{
    // The paths and the completion are captured by value because the work outlives this call. The
    // completion is called without a check, so it must not be empty.
    oskit::GlobalQueue::async([plainPath, cryptPath, done = std::move(done)] {
        const bool written = encryptNow(plainPath, cryptPath);
        oskit::MainQueue::async([done, written] { done(written); });
    });
}

void ProtectedFileCopy::decrypt(const std::string& cryptPath, std::function<void(std::optional<std::string>)> done)
{
    oskit::GlobalQueue::async([cryptPath, done = std::move(done)] {
        auto plain = decryptNow(cryptPath);
        oskit::MainQueue::async([done, plain = std::move(plain)] { done(plain); });
    });
}
