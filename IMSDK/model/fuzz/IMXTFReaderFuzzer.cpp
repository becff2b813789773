// libFuzzer entry for the XTF reader: a received message body read into items, written back,
// read again, and its quote removed, as the message manager does when it stores a favourite.
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/IMXTFApp.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        XJLog::LOG_DEBUG(false);
        oskit::Logger::shared().setLevel(oskit::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string document(reinterpret_cast<const char*>(data), size);
    auto manager = IMXTFManager::initWithString(document);
    for (const auto& item : manager->getItemList()) {
        if (auto card = std::dynamic_pointer_cast<IMXTFApp>(item))
            card->getAppMsg();
    }
    auto reread = IMXTFManager::initWithString(manager->toXTFXml());
    reread->removeReplyXML();
    reread->toXTFXml();
    return 0;
}
