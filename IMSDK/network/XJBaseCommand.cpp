/*
 * Holds one command as params, props and content, and converts it to and from the bytes of a
 * frame. For sending, setters store text already escaped, and toBuffer lays out the params line,
 * the prop lines, a separator line and the content behind room kept for the head, enciphers the
 * body and fills in the head last. Receiving runs the other way: head, params, props, then content
 * cut to the length given in a prop. Received params stay escaped until getParam, while received
 * props are decoded when stored.
 */
#include "IMSDK/network/XJBaseCommand.h"

#include <algorithm>
#include <cstdio>

#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/utilites/XJException.h"
#include "IMSDK/utilites/XJStringTable.h"
#include "IMSDK/utilites/XJStringUtil.h"
#include "IMSDK/utilites/XJUtil.h"
#include "IMSDK/utilites/XJZeroPadding.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextEncoding.h"

namespace {

// Keys are ASCII but for a hostile peer's: those skip the full case mapping, which gives the same.
std::string lowerKey(const std::string& key) {
    // Without the cast, a platform with signed char would see byte 0xC3 as -61 and take it for
    // ASCII.
    const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? oskit::TextCase::asciiLowercase(key) : oskit::TextCase::lowercase(key);
}

}  // namespace

void XJBaseCommand::setParamString(const std::optional<std::string>& text) {
    // An absent text is pushed as well, so the params after it keep their positions.
    paramArray_.push_back(XJStringUtil::EnCodeString(text));
}

void XJBaseCommand::setParamInt(int64_t value) {
    paramArray_.push_back(std::to_string(value));
}

std::optional<std::string> XJBaseCommand::getParam(size_t index) const {
    // An index past the end gives absence, not an error, so callers can ask for optional trailing
    // params.
    if (index >= paramArray_.size()) {
        return std::nullopt;
    }
    return XJStringUtil::DeCodeString(paramArray_[index]);
}

std::optional<std::vector<std::string>> XJBaseCommand::getAllParams() const {
    if (paramArray_.empty()) {
        return std::nullopt;
    }
    // Returned in stored form, still escaped, unlike the result of getParam.
    return paramArray_;
}

void XJBaseCommand::setProp_withString(const std::string& key, const std::optional<std::string>& value) {
    // An absent value is no removal: a value set earlier under the key stays.
    if (!value) {
        return;
    }
    propDict_[lowerKey(key)] = XJStringUtil::EnCodeString(value);
}

void XJBaseCommand::setProp_withInt(const std::string& key, int64_t value) {
    propDict_[lowerKey(key)] = std::to_string(value);
}

void XJBaseCommand::setProp(std::string_view line) {
    // The first separator ends the key, so further ones belong to the value. The +1 below counts
    // on a separator of one byte. A line without a separator is dropped.
    const size_t split = line.find(XJStringTable::CMD_SPLIT_PROP());
    if (split == std::string_view::npos) {
        return;
    }
    auto value = XJStringUtil::DeCodeString(std::string(line.substr(split + 1)));
    // A value that cannot be decoded is kept as empty text, so its key still counts as present.
    // When a key repeats, in whatever letter case, the last line wins.
    propDict_[lowerKey(std::string(line.substr(0, split)))] = std::move(value).value_or(std::string());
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
    // A missing prop reads as 0, just like a stored "0"; use getProp where the difference matters.
    return value ? oskit::NumberText::longLongValue(*value) : 0;
}

void XJBaseCommand::setContentData(const std::optional<Bytes>& data) {
    if (data && !data->empty()) {
        // The length counts bytes, not characters: "é" in UTF-8 gives 2. The receiver cuts the
        // content by this number.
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

void XJBaseCommand::appendBodyBeforeContent(Bytes& out) const {
    const std::string lineEnd = XJStringTable::CMD_SPLIT_LINE_EX();
    // Sized once for the whole body, with room for the cipher's padding, so that the content and
    // the last line end are enciphered into it where they lie.
    size_t length = out.size() + 2 * lineEnd.size() + XJZeroPadding::BLOCK_SIZE;
    // One extra byte per param covers its separator. For "a" and "bc" this reserves 5 bytes while
    // "a bc" takes 4; the sum only has to be large enough.
    for (const auto& param : paramArray_) {
        length += param.size() + 1;
    }
    for (const auto& [key, value] : propDict_) {
        length += key.size() + value.size() + 1 + lineEnd.size();
    }
    if (content_) {
        length += lineEnd.size() + content_->size();
    }
    out.reserve(length);
    for (size_t i = 0; i < paramArray_.size(); ++i) {
        if (i > 0) {
            out += XJStringTable::CMD_SPLIT_PARAM();
        }
        out += paramArray_[i];
    }
    out += lineEnd;
    for (const auto& [key, value] : propDict_) {
        out += key;
        out += XJStringTable::CMD_SPLIT_PROP();
        out += value;
        out += lineEnd;
    }
    // This line end forms the separator line before the content. Without content it is left out,
    // because the final line end added by toBuffer then closes the props in the same way.
    if (content_ && !content_->empty()) {
        out += lineEnd;
    }
}

XJDataBuffer XJBaseCommand::toBuffer() {
    // The head goes in front once the body is enciphered: its length and cipher depend on it.
    Bytes frame(XJCmdHead::BufferLength(), '\0');
    appendBodyBeforeContent(frame);
    const std::string lineEnd = XJStringTable::CMD_SPLIT_LINE_EX();
    const std::string_view content = content_ ? std::string_view(*content_) : std::string_view();
    // Enciphering starts behind the room for the head and appends the content and last line end
    // itself. On failure the caller gets an empty buffer and the head's length is not updated.
    if (!XJEncryptUtil::encryptData_withXJCmdHead_from(frame, XJCmdHead::BufferLength(), *header_, {content, lineEnd})) {
        return XJDataBuffer();
    }
    // Taken after enciphering, as padding can lengthen the body, and it includes the head's own
    // bytes.
    header_->setCmdLength(static_cast<int32_t>(frame.size()));
    const XJDataBuffer head = header_->toBuffer();
    frame.replace(0, XJCmdHead::BufferLength(), head.toBytes());
    return XJDataBuffer(std::move(frame));
}

void XJBaseCommand::parseData(const XJDataBuffer& buffer) {
    auto head = XJCmdHead::fromBuffer(buffer);
    header_ = head;
    // The body starts where the received head says it does, not at the fixed size used for
    // sending.
    parseBodyBuffer_atOffset(buffer, head->headLength());
}

void XJBaseCommand::parseBodyBuffer_atOffset(const XJDataBuffer& buffer, uint32_t offset) {
    const std::string_view body = buffer.toBytes();
    if (offset == body.size()) {
        buffer.readStringWithTerminator_AtOffset(XJStringTable::CMD_SPLIT_LINE(), offset);  // throws: no params line
    }
    parseParamsLine(nextLine(body, offset));

    // Lines are gathered first and stored later, so a command with too many props throws before
    // any prop is set. Repeated keys each count towards the limit.
    std::vector<std::string_view> propLines;
    while (offset < body.size()) {
        const std::string_view line = nextLine(body, offset);
        if (!oskit::TextEncoding::isValidUtf8(line)) {
            continue;  // dropped like any other malformed line
        }
        if (line == XJStringTable::CMD_SPLIT_LINE_EX()) {
            break;
        }
        // Skips a bare terminator and a last line cut off before its terminator.
        if (line.size() > 1 && line.back() == XJStringTable::CMD_SPLIT_LINE()) {
            propLines.push_back(withinBounds(line.substr(0, line.size() - 1), "prop line"));
            if (propLines.size() > MAX_PROPS) {
                throw XJException::Reason("more than " + std::to_string(MAX_PROPS) + " props");
            }
        }
    }
    // Without props there is no content length, so any bytes left over cannot be delimited and are
    // ignored.
    if (propLines.empty()) {
        return;
    }
    for (const auto line : propLines) {
        setProp(line);
    }
    if (offset < body.size()) {
        const int64_t length = getPropToInt(XJStringTable::CMD_PROP_CONTENT_LENGTH());
        // The unsigned 64-bit sum cannot overflow even for the largest length, which a signed sum
        // could. With 50 bytes and offset 40, length 10 is accepted and 11 leaves the content as
        // it was. Bytes past the length, such as the last line end, are ignored.
        if (length > 0 && uint64_t(offset) + uint64_t(length) <= body.size()) {
            content_ = std::string(body.substr(offset, static_cast<size_t>(length)));
        }
    }
}

// The bytes from the offset up to and including the next line feed, or to the end; the offset
// moves past them.
std::string_view XJBaseCommand::nextLine(std::string_view body, uint32_t& offset) {
    if (offset >= body.size()) {
        return {};
    }
    const size_t found = body.find(XJStringTable::CMD_SPLIT_LINE(), offset);
    // For "ab\ncd" the first call returns "ab\n" and moves the offset to 3; the second returns
    // "cd" without a terminator and moves it to 5.
    const size_t end = found == std::string_view::npos ? body.size() : found + 1;
    const std::string_view line = body.substr(offset, end - offset);
    offset = static_cast<uint32_t>(end);
    return line;
}

// Split at every blank, still escaped; a line that is not UTF-8 counts as empty. The count is
// checked before anything is stored, so a line of millions of params costs nothing.
void XJBaseCommand::parseParamsLine(std::string_view line) {
    if (!oskit::TextEncoding::isValidUtf8(line)) {
        line = {};
    }
    if (!line.empty() && line.back() == XJStringTable::CMD_SPLIT_LINE()) {
        line.remove_suffix(1);
    }
    // Blanks plus one: "a  b" has two blanks and gives three params, the middle one empty. An
    // empty line still gives one empty param.
    const size_t count = size_t(std::count(line.begin(), line.end(), ' ')) + 1;
    if (count > MAX_PARAMS) {
        throw XJException::Reason(std::to_string(count) + " params, more than " + std::to_string(MAX_PARAMS));
    }
    paramArray_.reserve(count);
    for (size_t start = 0;;) {
        const size_t blank = line.find(' ', start);
        // Each piece is copied into its own string, so params outlive the buffer. For "a b" the
        // first pass takes "a" and restarts at 2; the second finds no blank, takes the rest and
        // ends the loop.
        paramArray_.emplace_back(withinBounds(line.substr(start, blank == std::string_view::npos ? blank : blank - start), "param"));
        if (blank == std::string_view::npos) {
            break;
        }
        start = blank + 1;
    }
}

std::string_view XJBaseCommand::withinBounds(std::string_view field, const char* what) {
    // A field of exactly the maximum length passes. The field is returned so that the check can
    // wrap the expression that uses it.
    if (field.size() > MAX_FIELD_LENGTH) {
        throw XJException::Reason(std::string(what) + " of " + std::to_string(field.size()) + " bytes, more than " +
                                  std::to_string(MAX_FIELD_LENGTH));
    }
    return field;
}

// Readable dump of the whole body, content included, with params and props as stored. It is not
// the wire form: a blank follows the last param too.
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

// Names the command and its head fields only, leaving out params, props and content, which makes
// it the form the console logger writes.
std::string XJBaseCommand::description() const {
    return XJUtil::getCmdName(getCmdCode()) + " " + stringWithHexNumber(getCmdCode()) + "\n" +
           header_->fieldsText() + "\n";
}

std::string XJBaseCommand::stringWithHexNumber(int16_t code) {
    char text[8];
    // Going through uint16_t keeps a negative code to four digits: -1 prints as "ffff". Direct
    // widening would give "ffffffff", whose eight digits and terminator exceed the buffer.
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<uint16_t>(code)));
    return text;
}
