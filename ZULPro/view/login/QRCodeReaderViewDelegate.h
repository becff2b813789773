#pragma once

#include <string>
#include <vector>

class QRCodeReaderView;

class QRCodeReaderViewDelegate {
public:
    virtual ~QRCodeReaderViewDelegate() = default;
    // The texts of the QR codes found in one camera frame, at least one.
    virtual void readerView_didReadSymbols(QRCodeReaderView& readerView, const std::vector<std::string>& symbols) = 0;
};
