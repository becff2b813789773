/*
 * Turns the first seven parameters of a received command into a new call command by fixed
 * position, so their order must match the sender's; only the sender id and platform are converted.
 */
#include "IMSDK/command/XJAVNoticeHead.h"

#include "IMSDK/command/XJCommandText.h"

std::shared_ptr<XJAVCmd> XJAVNoticeHead::read(const XJBaseCommand& response) {
    auto command = std::make_shared<XJAVCmd>();
    command->setCmdName(response.getParam(0));
    command->setCmdGuid(response.getParam(1));
    command->setSsid(response.getParam(2));
    command->setSendID(XJCommandText::lowercase(response.getParam(3)));
    command->setSendName(response.getParam(4));
    command->setPlatform(XJCommandText::intValue(response.getParam(5)));
    command->setOperDate(response.getParam(6));
    return command;
}
