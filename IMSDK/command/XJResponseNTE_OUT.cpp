/*
 * Reads the platform as a number from parameter 0 and the description from a property.
 */
#include "IMSDK/command/XJResponseNTE_OUT.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_OUT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setPlatform(XJCommandText::longValue(response.getParam(0)));
    setDesc(response.getProp(DESC()));
}
