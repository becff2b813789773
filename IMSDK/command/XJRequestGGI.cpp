/*
 * Asks for one group by id and turns the reply into an XJGroup. Seven params give the core data by
 * position, and nine props give the details by key. Numbers are parsed from text, and both the
 * group id and the owner id are lower-cased.
 */
#include "IMSDK/command/XJRequestGGI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGGI::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGGI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGGI>>(param);
    const XJParamsGGI& p = *params;
    setCmdCode(XJCmdCode::CMD_GGI());
    setParamString(p.groupID());
}

void XJResponseGGI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // A fresh object replaces any earlier one, so no values of a previous reply remain in it.
    setGroup(std::make_shared<XJGroup>());
    group()->setID(XJCommandText::lowercase(response.getParam(0)));
    group()->setName(response.getParam(1));
    // Type is param 2 here, but param 0 in the reply read by XJResponseGCT.
    group()->setType(XJCommandText::intValue(response.getParam(2)));
    group()->setUserCount(XJCommandText::intValue(response.getParam(3)));
    group()->setIndex(XJCommandText::intValue(response.getParam(4)));
    group()->setCreateDate(response.getParam(5));
    group()->setMemberCount(XJCommandText::intValue(response.getParam(6)));
    group()->setDesc(response.getProp(desc()));
    group()->setPic(response.getProp(pic()));
    group()->setNote(response.getProp(note()));
    group()->setTag(response.getProp(TAG_()));
    group()->setFlag(XJCommandText::longValue(response.getProp(FlAG())));
    group()->setOwnerID(XJCommandText::lowercase(response.getProp(OWID())));
    group()->setSsid(response.getProp(OWSSIID()));
    group()->setOwnerName(response.getProp(OWNAME()));
    group()->setVisiterAce(XJCommandText::longValue(response.getProp(ViAce())));
}
