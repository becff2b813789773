/*
 * Reads the member document into a list of user records. transResponse takes three header values,
 * then hands non-empty content over with this object as receiver. parseXml_withEnc starts the
 * reader, whose callbacks build one user at a time: a "u" start tag makes it, an "s6" end tag adds
 * the note, and the "u" end tag appends it to userList.
 */
#include "IMSDK/command/XJResponseNTE_GOUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseNTE_GOUI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setOrgType(response.getParam(0));
    setFlag(response.getParam(1));
    setSyncId(response.getParam(2));
    // Drops a user left from an earlier notice, which an "s6" end tag could otherwise still
    // change.
    current_.reset();
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseNTE_GOUI::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    readXml(data, TAG());
}

// There is no s6 among the attributes read: the note is a child element, set by didEndElement.
std::shared_ptr<XJUser> XJResponseNTE_GOUI::userOf(const oskit::XmlAttributes& attributes) {
    auto user = std::make_shared<XJUser>();
    user->setID(XJCommandText::lowercase(attributes.value("s1")));
    user->setName(attributes.value("s2"));
    user->setLogin(attributes.value("s3"));
    user->setIndex(XJCommandText::longValue(attributes.value("s4")));
    user->setPic(attributes.value("s5"));
    user->setOPhone(attributes.value("s7"));
    user->setMobile(attributes.value("s8"));
    user->setShortNum(attributes.value("s9"));
    user->setEmail(attributes.value("s10"));
    user->setJob(attributes.value("s11"));
    user->setRoomNum(attributes.value("s12"));
    user->setNameSP(attributes.value("s13"));
    user->setNameAllSP(attributes.value("s14"));
    user->setSex(attributes.value("s15"));
    user->setBirthday(attributes.value("s16"));
    user->setUserStatus(XJCommandText::longValue(attributes.value("s17")));
    user->setBrandID(attributes.value("s18"));
    user->setDeptID(attributes.value("s19"));
    user->setSecLevel(attributes.value("s20"));
    return user;
}

void XJResponseNTE_GOUI::didStartDocument() {
    // An empty list, not nullopt: a document without users still yields a list, and didEndElement
    // dereferences the optional.
    setUserList(UserList::value_type{});
    text_.clear();
}

void XJResponseNTE_GOUI::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (isElement(name, "u")) {
        current_ = userOf(attributes);
    }
}

// The text is emptied at every end tag, so a note holds all text since the previous end tag.
void XJResponseNTE_GOUI::didEndElement(const std::string& name) {
    if (isElement(name, "u") && current_) {
        userList_->push_back(current_);
    } else if (isElement(name, "s6") && current_) {
        current_->setNote(text_);
    }
    text_.clear();
}

void XJResponseNTE_GOUI::foundCharacters(std::string_view text) {
    // Appended, so that a text arriving in several calls stays whole.
    text_.append(text);
}
