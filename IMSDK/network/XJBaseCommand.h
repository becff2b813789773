#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/model/XJCheckData.h"
#include "IMSDK/network/XJCmdHead.h"
#include "IMSDK/utilites/XJDataBuffer.h"

// One protocol command: the head, the params line, the prop lines and the content block.
// An outgoing command holds its params and prop values escaped; a received one holds its params
// as received and its prop values unescaped.
//
// A received body is bounded: real commands carry a few dozen params and props, each well under
// the bound, while the content (an organisation, a list of messages) may take the whole frame.
class XJBaseCommand : public XJCheckData {
public:
    static constexpr size_t MAX_PARAMS = 1024;
    static constexpr size_t MAX_PROPS = 1024;
    static constexpr size_t MAX_FIELD_LENGTH = 1024 * 1024;  // one param, or one prop line

    using Bytes = std::string;  // raw bytes
    using PropDict = std::map<std::string, std::string>;

    XJBaseCommand() : XJBaseCommand(XJCmdHead::init()) {}
    explicit XJBaseCommand(std::shared_ptr<XJCmdHead> head) : header_(std::move(head)) {}

    static std::string TAG() { return "XJBaseCommand"; }

    void setCmdCode(int16_t code) { header_->setCmdCode(code); }
    int16_t getCmdCode() const { return header_->cmdCode(); }
    void setCmdOrder(int32_t order) { header_->setCmdOrder(order); }
    int32_t getCmdOrder() const { return header_->cmdOrder(); }
    const std::shared_ptr<XJCmdHead>& getHead() const { return header_; }
    const std::shared_ptr<XJCmdHead>& Header() const { return header_; }
    void setHeader(std::shared_ptr<XJCmdHead> head) { header_ = std::move(head); }

    void setParamString(const std::optional<std::string>& text);
    void setParamInt(int64_t value);
    // Unescaped; none past the end.
    std::optional<std::string> getParam(size_t index) const;
    std::optional<std::vector<std::string>> getAllParams() const;

    // A missing value changes nothing.
    void setProp_withString(const std::string& key, const std::optional<std::string>& value);
    void setProp_withInt(const std::string& key, int64_t value);
    // One received prop line without its line feed: "key:value", split at the first ":".
    void setProp(std::string_view line);
    std::optional<std::string> getProp(const std::string& key) const;
    int64_t getPropToInt(const std::string& key) const;
    int64_t getPropToLong(const std::string& key) const;
    const PropDict& getPropDict() const { return propDict_; }

    void setContentData(const std::optional<Bytes>& data);
    void setContent(const std::optional<std::string>& text);
    const std::optional<Bytes>& getContentData() const { return content_; }
    std::optional<std::string> getContent() const;

    // The whole frame, body enciphered as the session asks. Empty when the body cannot be
    // enciphered; such a command is not to be sent.
    XJDataBuffer toBuffer();
    // A buffer holding a whole plain frame.
    void parseData(const XJDataBuffer& buffer);
    // Splits a plain body; throws XJException for a body of zero bytes and for one over the bounds.
    void parseBodyBuffer_atOffset(const XJDataBuffer& buffer, uint32_t offset);

    std::string packageDataToString() const;
    // Name, code and head for log lines. Prop values and content are left out: they carry
    // passwords and message texts.
    std::string description() const;
    static std::string stringWithHexNumber(int16_t code);

private:
    // The params line, the props and the line end before any content, appended to out, which
    // is given room for the whole body and its padding: the content and the last line end follow.
    void appendBodyBeforeContent(Bytes& out) const;
    static std::string_view nextLine(std::string_view body, uint32_t& offset);
    void parseParamsLine(std::string_view line);
    static std::string_view withinBounds(std::string_view field, const char* what);

    std::vector<std::string> paramArray_;
    PropDict propDict_;
    std::optional<Bytes> content_;
    std::shared_ptr<XJCmdHead> header_;
};
