#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "oskit/foundation/NotificationCenter.h"

class XJAttach;

// The reading side of the demo: waits for a one-to-one text and a file from one user, prints the
// text, downloads the file and checks it against the MD5 of the file that was sent, each step
// printed as it happens. Main thread.
class TextAndFileReader {
public:
    // The start of the line printed once it listens; the sender may begin then.
    static constexpr const char* LISTENING = "waiting for a text and a file from ";

    TextAndFileReader(std::string senderID, std::string sentMd5);
    ~TextAndFileReader();
    TextAndFileReader(const TextAndFileReader&) = delete;
    TextAndFileReader& operator=(const TextAndFileReader&) = delete;

    // True when the text came and the file was downloaded with the MD5 of the one sent.
    bool read();

private:
    class DownloadWatch;

    void onReceived(const std::string& msgID);
    bool download(const std::shared_ptr<XJAttach>& attach);

    std::string senderID_;
    std::string senderName_;
    std::string sentMd5_;
    bool textCame_ = false;
    std::shared_ptr<XJAttach> file_;
    oskit::NotificationCenter::ObserverId observation_;
};
