/*
 * Takes the file id and the upload's starting offset from a successful reply.
 */
#include "IMSDK/command/XJResponseFST.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseFST::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFguid(response.getProp(FGUID()));
    // FSIZE() names the "fpointer" property, so this value is an offset, not a size.
    setPoint(XJCommandText::longValue(response.getProp(FSIZE())));
}
