/*
 * Reads the common reply fields: status 0 gives error code "0", otherwise the first param is the
 * code; the parser's own transResponse runs last.
 */
#include "IMSDK/network/ABSResponse.h"

#include "IMSDK/utilites/XJException.h"

void ABSResponse::initWithResponse(const XJBaseCommand& command) {
    isCorrect_ = command.getHead()->cmdStatus() == 0;
    errorCode_ = isCorrect_ ? std::optional<std::string>("0") : command.getParam(0);
    ack_ = command.getProp(ACK());
    transResponse(command);
}

void ABSResponse::transResponse(const XJBaseCommand&) {
    throw XJException::Reason("这是抽象的方法，不应该被调用");
}
