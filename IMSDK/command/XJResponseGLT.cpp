#include "IMSDK/command/XJResponseGLT.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseGLT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    if (XJCommandText::isEmpty(response.getContentData())) {
        setGroupList(GroupList::value_type{});
        return;
    }
    XJCmdUtil::parseCmdContent_withProtocol(response, *this);
}

// A document that cannot be unpacked or read whole gives no list, so that no one takes a part
// of the list for all of it.
void XJResponseGLT::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    if (!readXml(data, TAG())) {
        setGroupList(std::nullopt);
    }
}

void XJResponseGLT::didStartDocument() {
    text_.clear();
    setGroupList(GroupList::value_type{});
}

void XJResponseGLT::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (!isElement(name, "g")) {
        return;
    }
    current_ = std::make_shared<XJGroup>();
    current_->setID(XJCommandText::lowercase(attributes.value("s1")));
    current_->setName(attributes.value("s2"));
    current_->setOwnerID(XJCommandText::lowercase(attributes.value("s4")));
    current_->setSsid(attributes.value("s5"));
    current_->setOwnerName(attributes.value("s6"));
    current_->setPic(attributes.value("s7"));
    current_->setType(XJCommandText::longValue(attributes.value("n3")));
    current_->setUserCount(XJCommandText::longValue(attributes.value("n10")));
    current_->setFlag(XJCommandText::longValue(attributes.value("n11")));
    current_->setVisiterAce(XJCommandText::longValue(attributes.value("n12")));
    current_->setIndex(XJCommandText::longValue(attributes.value("n13")));
    current_->setCreateDate(attributes.value("s17"));
    current_->setMemberCount(XJCommandText::longValue(attributes.value("n18")));
}

// The text is emptied at every end tag, so a field's text is all text since the previous one.
void XJResponseGLT::didEndElement(const std::string& name) {
    if (current_) {
        if (isElement(name, "s14")) {
            current_->setNote(text_);
        } else if (isElement(name, "s15")) {
            current_->setDesc(text_);
        } else if (isElement(name, "s16")) {
            current_->setTag(text_);
        } else if (isElement(name, "g")) {
            groupList_->push_back(current_);
        }
    }
    text_.clear();
}

void XJResponseGLT::foundCharacters(std::string_view text) {
    text_.append(text);
}
