/*
 * Builds the favourites list from a successful reply's XML. The start of "body" makes the list and
 * the start of "m" makes a record from its attributes. Plain text and CDATA collect in one buffer,
 * which the end of "d" copies into the record, and the end of "m" adds the record to the list.
 */
#include "IMSDK/command/XJResponseGCMSG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJLog.h"

namespace {
const char* const kTag = "XJResponseGCMSG";
}

void XJResponseGCMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    XJCmdUtil::parseCmdContent_withProtocol(response, *this);
}

void XJResponseGCMSG::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    if (!readXml(data, std::string(kTag))) {
        XJLog::warningWithTag_andInfo(kTag, "xml error = the list is not a well-formed document");
    }
}

void XJResponseGCMSG::didStartDocument() {
    // Text left by a document that broke off inside a record would otherwise open the first
    // record's content.
    text_.clear();
}

void XJResponseGCMSG::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (isElement(name, "body")) {
        // Makes the list present even when the body holds no records, so that empty and absent
        // stay distinct.
        setCollectArray(CollectList{});
    } else if (isElement(name, "m")) {
        current_ = std::make_shared<XJColloect>();
        current_->setID(attributes.value("s1"));
        // Only the sender's id is put in lower case; the record's own id is kept as received.
        current_->setSendID(XJCommandText::lowercase(attributes.value("s2")));
        current_->setSendName(attributes.value("s3"));
        current_->setContentType(attributes.value("s4"));
        current_->setCreateDate(attributes.value("s5"));
        current_->setSource(attributes.value("s6"));
    } else {
        XJLog::warningWithTag_andInfo(kTag, "undefined tag " + name);
    }
}

// The text is emptied only at the end of a record, so a record's content is all text since the
// previous record ended.
void XJResponseGCMSG::didEndElement(const std::string& name) {
    if (isElement(name, "m")) {
        // A record outside any "body" has no list to join and is dropped, but its text is still
        // cleared.
        if (collectArray_ && current_) {
            collectArray_->push_back(current_);
        }
        text_.clear();
    } else if (isElement(name, "d") && current_) {
        current_->setContent(text_);
    }
}

void XJResponseGCMSG::foundCharacters(std::string_view text) {
    // An XML parser may deliver one run of text in several pieces, so each piece is appended.
    text_.append(text);
}

void XJResponseGCMSG::foundCDATA(std::string_view bytes) {
    // Sharing the buffer keeps mixed content in order: the text "a" followed by CDATA "b" gives
    // "ab".
    text_.append(bytes);
}
