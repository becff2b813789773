#include "IMSDK/command/XJResponseFIF.h"

#include <charconv>

#include "IMSDK/command/XJCommandText.h"

namespace {

// Decimal digits alone, within the range of a file offset; anything else is no size.
std::optional<uint64_t> plainSize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    int64_t size = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, size);
    if (error != std::errc() || stop != end || size < 0 || text->front() == '-') {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size);
}

}  // namespace

void XJResponseFIF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    auto info = std::make_shared<XJFileInfo>();
    info->setFstatus(XJCommandText::longValue(response.getProp(ferror())));
    info->setFguid(response.getProp(fguid()));
    info->setFmd5(response.getProp(fmd5()));
    info->setFname(response.getProp(fname()));
    const auto size = plainSize(response.getProp(fsize()));
    // The download writes within the announced size: a file offered without one is not offered.
    if (!size && info->fstatus() == XJFileInfo::FILE_EXIST()) {
        return;
    }
    info->setFsize(size.value_or(0));
    setFileInfo(std::move(info));
}
