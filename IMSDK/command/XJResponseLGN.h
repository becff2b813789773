#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The login reply: a correct one fills a new login info (identity, session, body cipher and
// token, servers, rights); a failed one keeps the error code and the mobile number to which a
// verification code can go.
class XJResponseLGN : public ABSResponse, private XJXmlContentReader {
public:
    static std::string CFlag() { return "CFlag"; }
    static std::string STime() { return "STime"; }
    static std::string SVer() { return "SVer"; }
    static std::string SCLen() { return "SCLen"; }
    static std::string SCName() { return "SCName"; }
    static std::string UNote() { return "UNote"; }
    static std::string UPic() { return "UPic"; }
    static std::string Token() { return "Token"; }
    static std::string RoleXML() { return "RoleAceXML"; }
    static std::string MsgEncryptType() { return "MsgEncrypt"; }
    static std::string Msgtoken() { return "Msgtoken"; }
    static std::string WebServer() { return "WebServer"; }
    static std::string AppID() { return "appid"; }
    static std::string AppSecret() { return "appsecret"; }
    static std::string Video_TQ_KEY() { return "video_tq_key"; }
    static std::string Video_TQ_PWD() { return "video_tq_pwd"; }
    static std::string Video_Use() { return "video_use"; }
    static std::string FileProtect() { return "fileprotect"; }
    static std::string UserDisableAcceptFile() { return "UserDisableAcceptFile"; }
    static std::string FileServer_Info() { return "FileServer_Info"; }
    static std::string ServerMapInfo() { return "ServerMapInfo"; }
    static std::string MOBILE() { return "mobile"; }

    // The length of a stored session token; shorter ones are padded with blanks.
    static constexpr std::size_t TOKEN_LENGTH = 32;


    // SHA-256 of appid, appSecret, SSID and userID written one after the other.
    void getAuthen();
    // Reads the rights document into the login info.
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_FIELD(std::shared_ptr<XJLoginInfo>, loginInfo, setLoginInfo)
    XJ_TEXT(mobile, setMobile)

    void transResponse(const XJBaseCommand& response) override;

private:
    void readIdentity(const XJBaseCommand& response);
    void readProps(const XJBaseCommand& response);
    void readFileServers(const std::optional<std::string>& serverList);
    void readMsgtoken(const std::optional<std::string>& cipherText);
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
};
