/*
 * Reads a successful member reply: three positional parameters, then the users in its XML content.
 * Each "u" start tag makes the current user from its attributes, and the matching end tag adds
 * that user to the list.
 */
#include "IMSDK/command/XJResponseGOUI.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseGOUI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setOrgType(response.getParam(0));
    setFlag(response.getParam(1));
    setSyncId(response.getParam(2));
    // Drops the user left by an earlier read, so that current_ can only come from this document.
    current_.reset();
    // With empty content userList is not touched, so on a new object it stays absent.
    if (!XJCommandText::isEmpty(response.getContentData())) {
        readXml(response.getContent(), TAG());
    }
}

void XJResponseGOUI::didStartDocument() {
    setUserList(UserList::value_type{});
}

void XJResponseGOUI::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (!isElement(name, "u")) {
        return;
    }
    current_ = std::make_shared<XJUser>();
    current_->setID(attributes.value("s1"));
    current_->setName(attributes.value("s2"));
    current_->setLogin(attributes.value("s3"));
    current_->setIndex(XJCommandText::longValue(attributes.value("s4")));
    current_->setPic(attributes.value("s5"));
    // The attributes are not consecutive: "s6" is passed over.
    current_->setOPhone(attributes.value("s7"));
    current_->setMobile(attributes.value("s8"));
}

void XJResponseGOUI::didEndElement(const std::string& name) {
    if (isElement(name, "u") && current_) {
        // Adding at the end tag keeps out a user whose element was never closed.
        userList_->push_back(current_);
    }
}
