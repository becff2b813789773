#include "IMSDK/network/XJRequest.h"

#include <atomic>

#include "IMSDK/utilites/XJException.h"

namespace {

// Unsigned, so that the wrap past the largest int32 is defined.
std::atomic<uint32_t> nextCmdOrder{0};

}  // namespace

int32_t XJRequest::createCmdOrder() {
    return static_cast<int32_t>(nextCmdOrder.fetch_add(1));
}

void XJRequest::initWithParam(const std::any& param) {
    sendTime_ = 0;
    status_ = CMD_DEFAULT();
    setCmdOrder(createCmdOrder());
    createCmd(param);
}

void XJRequest::createCmd(const std::any&) {
    throw XJException::Reason("createCmd should be impl in subclasses");
}
