#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "oskit/foundation/NotificationCenter.h"

class XJUser;

// The sending side of the demo: a one-to-one text and a file to one user, each stored first and
// then sent by its id, as the chat screen does, each step printed as it happens. Main thread.
class TextAndFileSender {
public:
    explicit TextAndFileSender(std::shared_ptr<XJUser> receiver);
    ~TextAndFileSender();
    TextAndFileSender(const TextAndFileSender&) = delete;
    TextAndFileSender& operator=(const TextAndFileSender&) = delete;

    // True once the server has taken the message.
    bool sendText(const std::string& text);
    // True once the file is uploaded and the server has taken the message that carries it.
    bool sendFile(const std::string& path, const std::string& md5);

private:
    class UploadWatch;

    bool awaitSent(const std::string& msgID, const std::function<bool()>& failed, std::chrono::milliseconds bound);

    std::shared_ptr<XJUser> receiver_;
    std::set<std::string> sent_;
    std::set<std::string> refused_;
    oskit::NotificationCenter::ObserverId sentObservation_;
    oskit::NotificationCenter::ObserverId refusedObservation_;
};
