#include "IMSDK/network/XJBaseCommand.h"

#include <cstdio>

#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/utilites/XJStringTable.h"
#include "IMSDK/utilites/XJStringUtil.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextEncoding.h"

namespace {

std::string lowerKey(const std::string& key) {
    return oskit::TextCase::lowercase(key);
}

}  // namespace

void XJBaseCommand::setParamString(const std::optional<std::string>& text) {
    paramArray_.push_back(XJStringUtil::EnCodeString(text));
}

void XJBaseCommand::setParamInt(int64_t value) {
    paramArray_.push_back(std::to_string(value));
}

std::optional<std::string> XJBaseCommand::getParam(size_t index) const {
    if (index >= paramArray_.size()) {
        return std::nullopt;
    }
    return XJStringUtil::DeCodeString(paramArray_[index]);
}

std::optional<std::vector<std::string>> XJBaseCommand::getAllParams() const {
    if (paramArray_.empty()) {
        return std::nullopt;
    }
    return paramArray_;
}

void XJBaseCommand::setProp_withString(const std::string& key, const std::optional<std::string>& value) {
    if (!value) {
        return;
    }
    propDict_[lowerKey(key)] = XJStringUtil::EnCodeString(value);
}

void XJBaseCommand::setProp_withInt(const std::string& key, int64_t value) {
    propDict_[lowerKey(key)] = std::to_string(value);
}

void XJBaseCommand::setProp(const std::string& line) {
    const size_t split = line.find(XJStringTable::CMD_SPLIT_PROP());
    if (split == std::string::npos) {
        return;
    }
    const auto value = XJStringUtil::DeCodeString(line.substr(split + 1));
    propDict_[lowerKey(line.substr(0, split))] = value.value_or(std::string());
}

std::optional<std::string> XJBaseCommand::getProp(const std::string& key) const {
    const auto found = propDict_.find(lowerKey(key));
    if (found == propDict_.end()) {
        return std::nullopt;
    }
    return found->second;
}

int64_t XJBaseCommand::getPropToInt(const std::string& key) const {
    return getPropToLong(key);
}

int64_t XJBaseCommand::getPropToLong(const std::string& key) const {
    const auto value = getProp(key);
    return value ? oskit::NumberText::longLongValue(*value) : 0;
}

void XJBaseCommand::setContentData(const std::optional<Bytes>& data) {
    if (data && !data->empty()) {
        setProp_withString(XJStringTable::CMD_PROP_CONTENT_LENGTH(), std::to_string(data->size()));
    }
    content_ = data;
}

void XJBaseCommand::setContent(const std::optional<std::string>& text) {
    setContentData(text);
}

std::optional<std::string> XJBaseCommand::getContent() const {
    if (!content_) {
        return std::nullopt;
    }
    return oskit::TextEncoding::utf8Text(*content_);
}

XJBaseCommand::Bytes XJBaseCommand::bodyBytes() const {
    const std::string lineEnd = XJStringTable::CMD_SPLIT_LINE_EX();
    Bytes body;
    for (size_t i = 0; i < paramArray_.size(); ++i) {
        if (i > 0) {
            body += XJStringTable::CMD_SPLIT_PARAM();
        }
        body += paramArray_[i];
    }
    body += lineEnd;
    for (const auto& [key, value] : propDict_) {
        body += key + XJStringTable::CMD_SPLIT_PROP() + value + lineEnd;
    }
    if (content_ && !content_->empty()) {
        body += lineEnd + *content_;
    }
    body += lineEnd;
    return body;
}

XJDataBuffer XJBaseCommand::toBuffer() {
    const auto sent = XJEncryptUtil::encryptData_withXJCmdHead(bodyBytes(), *header_);
    if (!sent) {
        return XJDataBuffer();
    }
    header_->setCmdLength(static_cast<int32_t>(XJCmdHead::BufferLength() + sent->size()));
    XJDataBuffer frame = header_->toBuffer();
    frame.writeData(*sent);
    return frame;
}

void XJBaseCommand::parseData(const XJDataBuffer& buffer) {
    auto head = XJCmdHead::init();
    head->parseBuffer(buffer);
    header_ = head;
    parseBodyBuffer_atOffset(buffer, head->headLength());
}

void XJBaseCommand::parseBodyBuffer_atOffset(const XJDataBuffer& buffer, uint32_t offset) {
    const char lineEnd = XJStringTable::CMD_SPLIT_LINE();
    const std::string paramsLine = buffer.readStringWithTerminator_AtOffset(lineEnd, offset).value_or(std::string());
    size_t start = 0;
    while (true) {
        const size_t blank = paramsLine.find(' ', start);
        std::string piece = paramsLine.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        std::erase(piece, lineEnd);
        paramArray_.push_back(std::move(piece));
        if (blank == std::string::npos) {
            break;
        }
        start = blank + 1;
    }

    std::vector<std::string> propLines;
    while (offset < buffer.getBufferLength()) {
        const auto line = buffer.readStringWithTerminator_AtOffset(lineEnd, offset);
        if (!line) {
            continue;  // not UTF-8: dropped like any other malformed line
        }
        if (*line == XJStringTable::CMD_SPLIT_LINE_EX()) {
            break;
        }
        if (line->size() > 1 && line->back() == lineEnd) {
            propLines.push_back(line->substr(0, line->size() - 1));
        }
    }
    if (propLines.empty()) {
        return;
    }
    for (const auto& line : propLines) {
        setProp(line);
    }
    if (offset < buffer.getBufferLength()) {
        const int64_t length = getPropToInt(XJStringTable::CMD_PROP_CONTENT_LENGTH());
        if (length > 0 && uint64_t(offset) + uint64_t(length) <= buffer.getBufferLength()) {
            content_ = buffer.readStringBegin_End(offset, static_cast<uint32_t>(offset + length));
        }
    }
}

std::string XJBaseCommand::packageDataToString() const {
    std::string text;
    for (const auto& param : paramArray_) {
        text += param + " ";
    }
    text += "\n";
    for (const auto& [key, value] : propDict_) {
        text += key + ":" + value + "\n";
    }
    if (content_) {
        text += "\n" + oskit::TextEncoding::utf8Text(*content_).value_or(std::string());
    }
    return text;
}

std::string XJBaseCommand::description() const {
    return XJUtil::getCmdName(getCmdCode()) + " " + stringWithHexNumber(getCmdCode()) + "\n" +
           header_->fieldsText() + "\n";
}

std::string XJBaseCommand::stringWithHexNumber(int16_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<uint16_t>(code)));
    return text;
}
