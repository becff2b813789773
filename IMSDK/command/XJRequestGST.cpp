/*
 * Builds the command that updates a group's information and reads the group's ID from a successful
 * reply. ID, name, user count and index are positional; the descriptive fields and flags are named
 * properties.
 */
#include "IMSDK/command/XJRequestGST.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The note and the numeric fields are not tested, so an empty note or a zero count passes.
bool XJParamsGST::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_) &&
           !XJCommandText::isEmpty(desc_) &&
           !XJCommandText::isEmpty(pic_) &&
           !XJCommandText::isEmpty(tag_) &&
           !XJCommandText::isEmpty(dspace_);
}

void XJRequestGST::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGST>>(param);
    const XJParamsGST& p = *params;
    setCmdCode(XJCmdCode::CMD_GST());
    setParamString(p.groupID());
    setParamString(p.groupName());
    // Integers share the positional sequence with the texts, making this the third parameter and
    // index the fourth.
    setParamInt(p.userCount());
    setParamInt(p.index());
    setProp_withString(DESC(), p.desc());
    setProp_withString(PIC(), p.pic());
    setProp_withString(NOTE(), p.note());
    setProp_withString(TAG_(), p.tag());
    setProp_withInt(FLAG(), p.flag());
    setProp_withInt(VIACE(), p.viAce());
}

void XJResponseGST::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
}
