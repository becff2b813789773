/*
 * Builds the organisation request from a required flag, a sync id prop and optional content.
 */
#include "IMSDK/command/XJRequestGAO.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGAO::isAvailable() const {
    return !XJCommandText::isEmpty(nFlag_);
}

void XJRequestGAO::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGAO>>(param);
    const XJParamsGAO& p = *params;
    setCmdCode(XJCmdCode::CMD_GAO());
    setParamString(p.nFlag());
    setProp_withString(SyncID(), p.SyncID());
    // The check comes before the dereference, because content may be absent.
    if (!XJCommandText::isEmpty(p.content())) {
        setContent(*p.content());
    }
}
