#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/model/XJCheckData.h"
#include "IMSDK/model/XJServerInfo.h"

// The state of one signed-in session: the login request, the server's reply to it and the
// user's local folders.
class XJLoginInfo : public XJCheckData {
public:
    using ServerList = std::vector<std::shared_ptr<XJServerInfo>>;
    using PropDict = std::map<std::string, std::string>;

    static std::string TAG() { return "XJLoginInfo"; }

    // The user's download and upload folders under the documents folder; each call creates
    // the folder when it is missing.
    std::string downloadPath() const;
    std::string uploadPath() const;

    XJ_TEXT(msgCode, setMsgCode)
    XJ_TEXT(account, setAccount)
    XJ_TEXT(password, setPassword)
    XJ_TEXT(domain, setDomain)
    XJ_TEXT(SSID, setSSID)
    XJ_FIELD(ServerList, serverInfos, setServerInfos)
    XJ_FIELD(int64_t, enType, setEnType)
    XJ_FIELD(int64_t, opType, setOpType)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(sessionID, setSessionID)
    // Body cipher of the session: 0 none, 1 AES-256, 2 SM4.
    XJ_FIELD(int64_t, MsgEncryptType, setMsgEncryptType)
    XJ_TEXT(Msgtoken, setMsgtoken)
    XJ_TEXT(serverID, setServerID)
    XJ_TEXT(lifeTime, setLifeTime)
    XJ_FIELD(bool, isAdmin, setIsAdmin)
    XJ_FIELD(int64_t, CFlag, setCFlag)
    XJ_TEXT(STime, setSTime)
    XJ_TEXT(SVer, setSVer)
    XJ_TEXT(SClen, setSClen)
    XJ_TEXT(SCName, setSCName)
    XJ_TEXT(note, setNote)
    XJ_TEXT(PIC, setPIC)
    XJ_TEXT(token, setToken)
    XJ_TEXT(RoleXML, setRoleXML)
    XJ_TEXT(roleIDS, setRoleIDS)
    XJ_TEXT(loginServer, setLoginServer)
    XJ_FIELD(int16_t, loginPort, setLoginPort)
    XJ_TEXT(fileServer, setFileServer)
    XJ_FIELD(int16_t, filePort, setFilePort)
    XJ_TEXT(avServer, setAvServer)
    XJ_FIELD(int16_t, avPort, setAvPort)
    XJ_TEXT(video_tq_pwd, setVideo_tq_pwd)
    XJ_TEXT(video_tq_key, setVideo_tq_key)
    XJ_FIELD(int64_t, video_use, setVideo_use)
    XJ_TEXT(webserver, setWebserver)
    XJ_FIELD(int64_t, serverNetType, setServerNetType)
    XJ_TEXT(appid, setAppid)
    XJ_TEXT(appSecret, setAppSecret)
    XJ_TEXT(authen, setAuthen)
    XJ_FIELD(int8_t, profile_edit, setProfile_edit)
    XJ_FIELD(int8_t, profile_view, setProfile_view)
    XJ_FIELD(int8_t, msg_ace, setMsg_ace)
    // Megabytes; 0 or less means no limit.
    XJ_FIELD(double, attach_size_limit, setAttach_size_limit)
    XJ_FIELD(int64_t, batch_person_limit, setBatch_person_limit)
    XJ_FIELD(PropDict, propDict, setPropDict)
    XJ_TEXT(body, setBody)
    // Units of 1024 bytes per second; 0 when the rights give none.
    XJ_FIELD(uint64_t, file_upload_limit, setFile_upload_limit)
    XJ_FIELD(ServerList, fileServerArray, setFileServerArray)
    XJ_TEXT(serverMapInfo, setServerMapInfo)
    XJ_TEXT(mediaServer, setMediaServer)
    XJ_FIELD(int64_t, fileProtect, setFileProtect)
    XJ_FIELD(int64_t, userAcceptFile, setUserAcceptFile)

private:
    std::string userFolder(const std::string& folderName) const;
};
