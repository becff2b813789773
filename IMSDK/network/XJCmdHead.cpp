#include "IMSDK/network/XJCmdHead.h"

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJConst.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/RandomBytes.h"

namespace {

// The secure generator's bytes, drawn for a few hundred heads at a time: each call to it costs
// far more than the two bytes a head takes, and a burst of requests made thousands of calls.
uint8_t nextRandomByte() {
    thread_local std::string pool;
    thread_local std::size_t used = 0;
    if (used == pool.size()) {
        pool = oskit::RandomBytes::generate(512);
        used = 0;
    }
    return static_cast<uint8_t>(pool[used++]);
}

}  // namespace

XJCmdHead::XJCmdHead() : headLength_(static_cast<uint8_t>(XJConst::CMD_HEAD_LENGTH())) {
    // encryptType gets its real value when the body is enciphered.
    protocolVer_ = nextRandomByte();
    encryptType_ = nextRandomByte();
}

std::shared_ptr<XJCmdHead> XJCmdHead::fromBuffer(const XJDataBuffer& buffer) {
    std::shared_ptr<XJCmdHead> head(new XJCmdHead(Received{}));
    head->parseBuffer(buffer);
    return head;
}

uint32_t XJCmdHead::BufferLength() {
    return static_cast<uint32_t>(XJConst::CMD_HEAD_LENGTH());
}

XJDataBuffer XJCmdHead::toBuffer() const {
    XJDataBuffer buffer;
    buffer.writeInt32(cmdLength_);
    buffer.writeInt32(cmdOrder_);
    buffer.writeByte(headLength_);
    buffer.writeByte(protocolVer_);
    buffer.writeInt16(cmdCode_);
    buffer.writeByte(cmdStatus_);
    buffer.writeByte(encryptType_);
    buffer.writeByte(reserve1_);
    buffer.writeByte(reserve2_);
    return buffer;
}

void XJCmdHead::parseBuffer(const XJDataBuffer& source) {
    // Zero-filled to the head's length, so a field cut off by the end reads as 0.
    XJDataBuffer::Bytes bytes = source.toBytes().substr(0, BufferLength());
    bytes.resize(BufferLength(), '\0');
    const XJDataBuffer buffer(std::move(bytes));
    uint32_t offset = 0;
    cmdLength_ = buffer.readInt32AtOffset(offset);
    cmdOrder_ = buffer.readInt32AtOffset(offset);
    headLength_ = buffer.readByteAtOffest(offset);
    protocolVer_ = buffer.readByteAtOffest(offset);
    cmdCode_ = buffer.readInt16AtOffset(offset);
    cmdStatus_ = buffer.readByteAtOffest(offset);
    encryptType_ = buffer.readByteAtOffest(offset);
    reserve1_ = buffer.readByteAtOffest(offset);
    reserve2_ = buffer.readByteAtOffest(offset);
}

bool XJCmdHead::isFileTranCmd() const {
    return cmdCode_ >= XJCmdCode::CMD_FUPLOAD() && cmdCode_ <= XJCmdCode::CMD_FINFO();
}

std::string XJCmdHead::description() const {
    return XJUtil::getCmdName(cmdCode_) + "\n" + fieldsText();
}

std::string XJCmdHead::fieldsText() const {
    std::string text;
    for (int value : {int{cmdLength_}, int{cmdOrder_}, int{headLength_}, int{protocolVer_}, int{cmdCode_},
                      int{cmdStatus_}, int{encryptType_}, int{reserve1_}, int{reserve2_}}) {
        text += std::to_string(value) + " ";
    }
    text.pop_back();
    return text;
}
