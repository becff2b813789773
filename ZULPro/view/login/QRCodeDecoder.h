#pragma once
// Reads the QR codes in a camera frame with ZBar: the frame turned to grey, only the part inside
// the scan crop, every QR symbol's text in the order ZBar finds them.

#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {
class UIImage;
}

class QRCodeDecoder {
public:
    // The crop is a rectangle of the frame in fractions of its width and height; the whole frame
    // is (0, 0, 1, 1). A crop outside the frame reads nothing.
    static std::vector<std::string> symbolsInFrame(const oskit::ui::UIImage& frame, oskit::ui::CGRect crop);
};
