// libFuzzer entry for the command frame reader: a head, then the body it announces, read as the
// client reads it, under a session whose cipher (plain, AES-256, SM4) and token the head's
// reserve bytes choose. The body is read as received, and also sealed by the session's cipher
// first, so that the splitter sees every body behind either cipher.
#include <cstdint>
#include <string>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketClient.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/Logger.h"

namespace {

void useSession(int64_t cipher, bool withToken) {
    auto info = std::make_shared<XJLoginInfo>();
    info->setMsgEncryptType(cipher);
    if (withToken) info->setMsgtoken(std::string("fuzz-token-0123456789abcdefghij "));
    XJSignedInUser::setLoginInfo(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        XJLog::LOG_DEBUG(false);
        oskit::Logger::shared().setLevel(oskit::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size < XJCmdHead::BufferLength()) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto head = XJCmdHead::init();
    head->parseBuffer(XJDataBuffer(bytes.substr(0, XJCmdHead::BufferLength())));
    useSession(head->reserve1() % 3, head->reserve2() & 1);
    const std::string body = bytes.substr(XJCmdHead::BufferLength());
    XJSocketClient::bodyLengthOf(*head);  // the body is read whatever the head announces

    XJSocketClient::readCommand(head, body);

    auto sealedHead = std::make_shared<XJCmdHead>(*head);
    if (const auto sealed = XJEncryptUtil::encryptData_withXJCmdHead(body, *sealedHead)) {
        XJSocketClient::readCommand(sealedHead, *sealed);
    }
    return 0;
}
