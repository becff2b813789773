/*
 * Builds the group record of the notice: positional parameters give identity, owner and counts,
 * named properties the type, texts and flag. The classes for "EGC" and "NUA" share this reading.
 */
#include "IMSDK/command/XJResponseNTE_GEGC.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GEGC::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Each accepted reply gets a fresh record, so no value of an earlier group shows through;
    // parameters 0 and 7 are not read.
    setGroup(std::make_shared<XJGroup>());
    group()->setID(XJCommandText::lowercase(response.getParam(1)));
    group()->setName(response.getParam(2));
    group()->setCreateDate(response.getParam(3));
    group()->setOwnerID(XJCommandText::lowercase(response.getParam(4)));
    group()->setSsid(response.getParam(5));
    group()->setOwnerName(response.getParam(6));
    group()->setUserCount(XJCommandText::longValue(response.getParam(8)));
    group()->setMemberCount(XJCommandText::longValue(response.getParam(9)));
    group()->setType(XJCommandText::longValue(response.getProp(XJGroup::PROP_TYPE())));
    group()->setDesc(response.getProp(XJGroup::PROP_DESC()));
    group()->setPic(response.getProp(XJGroup::PROP_PIC()));
    group()->setNote(response.getProp(XJGroup::PROP_NOTE()));
    group()->setFlag(XJCommandText::longValue(response.getProp(XJGroup::PROP_FLAG())));
}
