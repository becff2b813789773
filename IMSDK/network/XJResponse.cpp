/*
 * Parses a buffer into a fresh response that the caller shares.
 */
#include "IMSDK/network/XJResponse.h"

std::shared_ptr<XJResponse> XJResponse::initWithBuffer(const XJDataBuffer& buffer) {
    auto response = std::make_shared<XJResponse>();
    response->parseData(buffer);
    return response;
}
