#include "IMSDK/command/XJResponseFIF.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseFIF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFileInfo(std::make_shared<XJFileInfo>());
    fileInfo()->setFstatus(XJCommandText::longValue(response.getProp(ferror())));
    fileInfo()->setFguid(response.getProp(fguid()));
    fileInfo()->setFmd5(response.getProp(fmd5()));
    fileInfo()->setFname(response.getProp(fname()));
    fileInfo()->setFsize(static_cast<uint64_t>(XJCommandText::longValue(response.getProp(fsize()))));
}
