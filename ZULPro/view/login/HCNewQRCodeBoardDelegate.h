#pragma once

#include <string>

class HCNewQRCodeBoard_iPhone;

// The board that opened the scanner and decides what a scanned text means.
class HCNewQRCodeBoardDelegate {
public:
    virtual ~HCNewQRCodeBoardDelegate() = default;
    // Once per decoded code, on the main thread; the reader has stopped and scans again only when
    // the delegate restarts it.
    virtual void readerBoard_forText(HCNewQRCodeBoard_iPhone& readerBoard, const std::string& text) = 0;
};
