/*
 * Reads a group's changed properties into a new record and keeps the date and status of the change
 * beside it.
 */
#include "IMSDK/command/XJResponseNTE_GEGM.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GEGM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroup(std::make_shared<XJGroup>());
    group()->setID(XJCommandText::lowercase(response.getParam(1)));
    group()->setName(response.getParam(2));
    // Parameter 3 is the date of the operation here and stays out of the group, where "EGC" has
    // the creation date.
    setOperaDate(response.getParam(3));
    group()->setType(XJCommandText::longValue(response.getProp(XJGroup::PROP_TYPE())));
    group()->setDesc(response.getProp(XJGroup::PROP_DESC()));
    group()->setPic(response.getProp(XJGroup::PROP_PIC()));
    group()->setNote(response.getProp(XJGroup::PROP_NOTE()));
    group()->setFlag(XJCommandText::longValue(response.getProp(XJGroup::PROP_FLAG())));
    setStatus(XJCommandText::longValue(response.getProp(STATUS())));
}
