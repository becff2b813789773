#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oskit {

class CipherAndMac;

// Decrypts what PasswordDataEncryptor wrote, fed piece by piece; the salts and the vector come
// from the data. The handler is called on the caller's thread with each piece of plain output
// and once more at finish(). Output is authenticated only by that last call: a caller shows
// nothing before isFinished() holds with no error().
class PasswordDataDecryptor {
public:
    enum class Error {
        BadFormat,        // not our header, cut short, or a bad padding
        Unauthenticated,  // the HMAC does not match: wrong password or altered data
    };
    using Handler = std::function<void(PasswordDataDecryptor& decryptor, std::string_view output)>;

    PasswordDataDecryptor(std::string_view password, Handler handler);
    ~PasswordDataDecryptor();
    PasswordDataDecryptor(const PasswordDataDecryptor&) = delete;
    PasswordDataDecryptor& operator=(const PasswordDataDecryptor&) = delete;

    void addData(std::string_view bytes);
    void finish();
    bool isFinished() const { return finished_; }
    std::optional<Error> error() const { return error_; }

private:
    bool startWhenHeaderIsIn();
    void fail(Error error);

    std::string password_;
    Handler handler_;
    std::string pending_;  // the header until it is whole, then the last bytes held back as the HMAC
    std::unique_ptr<CipherAndMac> streams_;
    std::optional<Error> error_;
    bool finished_ = false;
};

}  // namespace oskit
