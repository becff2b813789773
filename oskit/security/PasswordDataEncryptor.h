#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace oskit {

class CipherAndMac;

// Encrypts data with a password, fed piece by piece, in the format of PasswordCryptorFormat.
// The handler is called on the caller's thread with each piece of output as it becomes ready
// and once more at finish() (the piece may be empty then); isFinished() tells the last call.
class PasswordDataEncryptor {
public:
    using Handler = std::function<void(PasswordDataEncryptor& encryptor, std::string_view output)>;

    // Fresh random salts and initialisation vector.
    PasswordDataEncryptor(std::string_view password, Handler handler);
    // Given salts (8 bytes each) and vector (16 bytes), for published test vectors.
    PasswordDataEncryptor(std::string_view password, std::string_view encryptionSalt, std::string_view hmacSalt,
                          std::string_view iv, Handler handler);
    ~PasswordDataEncryptor();
    PasswordDataEncryptor(const PasswordDataEncryptor&) = delete;
    PasswordDataEncryptor& operator=(const PasswordDataEncryptor&) = delete;

    void addData(std::string_view bytes);
    void finish();
    bool isFinished() const { return finished_; }

private:
    void emit(std::string output);

    Handler handler_;
    std::string header_;  // written ahead of the first output
    std::unique_ptr<CipherAndMac> streams_;
    bool finished_ = false;
};

}  // namespace oskit
