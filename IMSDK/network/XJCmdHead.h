#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/utilites/XJDataBuffer.h"

// The 16-byte big-endian head in front of every command body.
class XJCmdHead {
public:
    // A new head: headLength 16 and a fresh random protocolVer byte, everything else 0 until the
    // body is enciphered.
    XJCmdHead();
    static std::shared_ptr<XJCmdHead> init() { return std::make_shared<XJCmdHead>(); }
    // A head read off the wire: every field from the buffer (see parseBuffer), no random byte drawn.
    static std::shared_ptr<XJCmdHead> fromBuffer(const XJDataBuffer& buffer);

    static std::string TAG() { return "XJCmdHead"; }
    static uint32_t BufferLength();
    uint32_t getBufferLength() const { return BufferLength(); }

    XJDataBuffer toBuffer() const;
    // Fields whose bytes lie beyond the buffer's end read as 0.
    void parseBuffer(const XJDataBuffer& buffer);

    // The file-connection commands, whose bodies always travel plain.
    bool isFileTranCmd() const;
    std::string description() const;
    // The nine fields in wire order, in decimal, blank-separated.
    std::string fieldsText() const;

    int32_t cmdLength() const { return cmdLength_; }
    void setCmdLength(int32_t value) { cmdLength_ = value; }
    int32_t cmdOrder() const { return cmdOrder_; }
    void setCmdOrder(int32_t value) { cmdOrder_ = value; }
    uint8_t headLength() const { return headLength_; }
    void setHeadLength(uint8_t value) { headLength_ = value; }
    uint8_t protocolVer() const { return protocolVer_; }
    void setProtocolVer(uint8_t value) { protocolVer_ = value; }
    int16_t cmdCode() const { return cmdCode_; }
    void setCmdCode(int16_t value) { cmdCode_ = value; }
    uint8_t cmdStatus() const { return cmdStatus_; }
    void setCmdStatus(uint8_t value) { cmdStatus_ = value; }
    uint8_t encryptType() const { return encryptType_; }
    void setEncryptType(uint8_t value) { encryptType_ = value; }
    uint8_t reserve1() const { return reserve1_; }
    void setReserve1(uint8_t value) { reserve1_ = value; }
    uint8_t reserve2() const { return reserve2_; }
    void setReserve2(uint8_t value) { reserve2_ = value; }

private:
    struct Received {};
    explicit XJCmdHead(Received) {}

    int32_t cmdLength_ = 0;
    int32_t cmdOrder_ = 0;
    uint8_t headLength_ = 0;
    uint8_t protocolVer_ = 0;
    int16_t cmdCode_ = 0;
    uint8_t cmdStatus_ = 0;
    uint8_t encryptType_ = 0;
    uint8_t reserve1_ = 0;
    uint8_t reserve2_ = 0;
};
