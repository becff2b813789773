/*
 * Turns a successful download reply into one block, with file id and offset from properties and
 * the bytes from the content.
 */
#include "IMSDK/command/XJResponseFDD.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseFDD::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setData(std::make_shared<XJBlockData>());
    data()->setFguid(response.getProp(fguid()));
    data()->setPos(XJCommandText::longValue(response.getProp(fpointer())));
    // A reply without content gives an empty block, not an absent one.
    data()->setBlockData(response.getContentData().value_or(""));
}
