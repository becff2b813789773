/*
 * Reads a shorter layout than the base class: the owner id comes at parameter 3, not 4, and
 * creation date, counts and properties are not set.
 */
#include "IMSDK/command/XJResponseNTE_GEGT.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GEGT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroup(std::make_shared<XJGroup>());
    group()->setID(XJCommandText::lowercase(response.getParam(1)));
    group()->setName(response.getParam(2));
    group()->setOwnerID(XJCommandText::lowercase(response.getParam(3)));
    group()->setSsid(response.getParam(4));
    group()->setOwnerName(response.getParam(5));
}
