// libFuzzer entry for the readers of the XML that replies and notices carry: the first byte
// chooses the reader, the second how the document travels (as the content, as gzipped content
// to be unpacked, or as the login reply's rights prop), the rest is the document. The readers
// that store what they read write to an account database in a folder of their own.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/command/XJResponseGAL.h"
#include "IMSDK/command/XJResponseGAO.h"
#include "IMSDK/command/XJResponseGCMSG.h"
#include "IMSDK/command/XJResponseGLT.h"
#include "IMSDK/command/XJResponseGLU.h"
#include "IMSDK/command/XJResponseGOM.h"
#include "IMSDK/command/XJResponseGOUI.h"
#include "IMSDK/command/XJResponseGUI.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJResponseLGN.h"
#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/command/XJResponseNTE_GOUI.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERINFO.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/command/XJResponseSUI.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJLog.h"
#include "IMSDK/utilites/XJStringUtil.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"

namespace {

using Reader = std::function<void(const XJBaseCommand&)>;

template <class Parser>
Reader reader()
{
    return [](const XJBaseCommand& command) { ABSResponse::make<Parser>(command); };
}

const std::vector<Reader>& readers()
{
    static const std::vector<Reader> all = {
        reader<XJResponseGAL>(),         reader<XJResponseGAO>(),      reader<XJResponseGCMSG>(),
        reader<XJResponseGLT>(),         reader<XJResponseGLU>(),      reader<XJResponseGOM>(),
        reader<XJResponseGOUI>(),        reader<XJResponseGUI>(),      reader<XJResponseGUL>(),
        reader<XJResponseLGN>(),         reader<XJResponseNTE_GAO>(),  reader<XJResponseNTE_GOUI>(),
        reader<XJResponseNTE_PLATFORM_USERINFO>(), reader<XJResponseRCM>(), reader<XJResponseSUI>(),
    };
    return all;
}

bool ready()
{
    XJLog::LOG_DEBUG(false);
    oskit::Logger::shared().setLevel(oskit::LogLevel::Error);
    char folder[] = "/tmp/imsdk_command_fuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    oskit::AppFolders::setRoot(folder);
    return oskit::AppFolders::createStandardFolders() &&
           XJDataHelper::setDbName((oskit::AppFolders::documents() / "fuzz@S1.db").string());
}

enum class Carrier { Content, ZippedContent, RightsProp };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool isReady = ready();
    if (!isReady || size < 2)
        return 0;
    const Reader& read = readers()[data[0] % readers().size()];
    const auto carrier = static_cast<Carrier>(data[1] % 3);
    const std::string document(reinterpret_cast<const char*>(data) + 2, size - 2);

    XJResponse command;
    // flag (whole organisation or changes), sync id, server id, name
    for (const char* param : {data[1] & 4 ? "1" : "0", "sync7", "S1", "Ann"})
        command.setParamString(param);
    switch (carrier) {
    case Carrier::Content:
        command.setContentData(document);
        break;
    case Carrier::ZippedContent:
        command.setContentData(document);
        command.setProp_withString(XJCmdUtil::datazip(), "1");
        break;
    case Carrier::RightsProp:
        command.setProp(XJResponseLGN::RoleXML() + ":" + XJStringUtil::EnCodeString(document));
        break;
    }
    read(command);
    return 0;
}
