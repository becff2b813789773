#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace oskit {

// Takes the console's output for as long as it lives: each message exactly as written, without the
// time and process prefix. For tests.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> messages() const;
    void clear();

private:
    struct Store {
        std::mutex mutex;
        std::vector<std::string> messages;
    };
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

}  // namespace oskit
