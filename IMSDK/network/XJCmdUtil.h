#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJBaseCommand.h"

// Helpers of the command layer: the content block of a received command, gzipped by the server
// when its "datazip" prop is 1, and the member lists that props carry.
class XJCmdUtil {
public:
    using Bytes = std::string;  // raw bytes
    using Users = std::vector<std::shared_ptr<XJUser>>;

    static std::string TAG() { return "XJCmdUtil"; }
    static std::string fileenc() { return "fileenc"; }
    static std::string datazip() { return "datazip"; }
    static std::string SSIDS() { return "ssids"; }

    // Hands the content, unpacked when zipped, with its "fileenc" name to the parser's
    // parseXml_withEnc(bytes, encoding). A zipped block that cannot be unpacked (damaged, or
    // larger than the cap) is dropped with a log line; a parser failing on unpacked content
    // keeps what it had read.
    template <class Parser>
    static void parseCmdContent_withProtocol(const XJBaseCommand& command, Parser& parser);

    // The content, unpacked when zipped; nothing when it cannot be unpacked.
    static std::optional<Bytes> getUnzipData(const XJBaseCommand& command);

    // Sets "ssids" and one "ssid<k>_userinfos" prop per server: "id;name|id;name". Names lose
    // ";" and "|", which the form cannot escape. An empty list sets nothing.
    static void changeUsersToCmd_withUsers_isNeedName(XJBaseCommand* command, const Users& users, bool isNeedName);

    static std::string getUserIDsByUsers(const std::vector<std::string>& userIDs);
    static std::string getUserIDsByUserArray(const Users& users);
    static std::string getSSIDsByUserArray(const Users& users);
    // Names lose ";" and "|" here too, so that a name cannot add an entry to the list.
    static std::string getNamesByUserArray(const Users& users);

private:
    static bool isZipped(const XJBaseCommand& command);
    // Logs and answers nothing when the content cannot be unpacked within the cap.
    static std::optional<Bytes> unzipContent(const XJBaseCommand& command);
};

template <class Parser>
void XJCmdUtil::parseCmdContent_withProtocol(const XJBaseCommand& command, Parser& parser) {
    const std::optional<std::string> enc = command.getProp(fileenc());
    if (!isZipped(command)) {
        parser.parseXml_withEnc(command.getContentData(), enc);
        return;
    }
    try {
        const auto data = unzipContent(command);
        if (data) {
            parser.parseXml_withEnc(data, enc);
        }
    } catch (const std::exception&) {
        // The parser keeps whatever it had read.
    }
}
