/*
 * Turns a login reply into an XJLoginInfo. The numbered parameters give the identity and session,
 * the named properties give settings, keys and server lists, and a rights document inside one
 * property is parsed last. The helpers all write into the one object behind loginInfo(), so it has
 * to be created first. Some steps read back what earlier ones stored, which fixes their order.
 */
#include "IMSDK/command/XJResponseLGN.h"

#include <cstdint>

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/NSStringSHA.h"
#include "oskit/foundation/NumberText.h"

namespace {

// Truncated toward zero; negative values (and NaN) give 0, values past the range its top.
uint64_t uploadLimitOf(double limit) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here.
    if (!(limit > 0)) {
        return 0;
    }
    // The constant is 2 to the power 64, one more than UINT64_MAX, which a double cannot hold
    // exactly. Converting a double this large to uint64_t would be undefined, so it is capped
    // first; 1536.9 passes both checks and becomes 1536.
    if (limit >= 18446744073709551616.0) {
        return UINT64_MAX;
    }
    return static_cast<uint64_t>(limit);
}

}  // namespace

void XJResponseLGN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        // A failed login creates no login info, so callers must check the result before they use
        // loginInfo().
        setMobile(response.getProp(MOBILE()));
        return;
    }
    // A new object for each correct reply, so nothing from an earlier login is carried over.
    setLoginInfo(std::make_shared<XJLoginInfo>());
    readIdentity(response);
    readProps(response);
    readFileServers(response.getProp(FileServer_Info()));
    loginInfo()->setServerMapInfo(response.getProp(ServerMapInfo()));
    readMsgtoken(response.getProp(Msgtoken()));
    // Has to follow readIdentity and readProps, as the hash is made from the SSID and user id of
    // the one and the appid and appSecret of the other.
    getAuthen();
    // The rights text was stored by readProps; without it the rights fields keep the values a new
    // login info starts with.
    if (loginInfo()->RoleXML()) {
        parseXml_withEnc(*loginInfo()->RoleXML(), std::nullopt);
    }
}

void XJResponseLGN::readIdentity(const XJBaseCommand& response) {
    XJLoginInfo& info = *loginInfo();
    info.setUserID(XJCommandText::lowercase(response.getParam(0)));
    info.setSSID(response.getParam(1));
    info.setAccount(response.getParam(2));
    info.setUserName(response.getParam(3));
    info.setSessionID(response.getParam(4));
    info.setServerID(response.getParam(5));
    info.setLifeTime(response.getParam(6));
    // Just the exact text "1" makes an administrator; an absent parameter or any other text gives
    // false.
    info.setIsAdmin(response.getParam(7) == std::optional<std::string>("1"));
}

void XJResponseLGN::readProps(const XJBaseCommand& response) {
    XJLoginInfo& info = *loginInfo();
    info.setCFlag(XJCommandText::longValue(response.getProp(CFlag())));
    info.setSTime(response.getProp(STime()));
    info.setSVer(response.getProp(SVer()));
    info.setSClen(response.getProp(SCLen()));
    info.setSCName(response.getProp(SCName()));
    info.setNote(response.getProp(UNote()));
    info.setPIC(response.getProp(UPic()));
    info.setToken(response.getProp(Token()));
    info.setRoleXML(response.getProp(RoleXML()));
    info.setMsgEncryptType(XJCommandText::longValue(response.getProp(MsgEncryptType())));
    info.setWebserver(response.getProp(WebServer()));
    info.setAppid(response.getProp(AppID()));
    info.setAppSecret(response.getProp(AppSecret()));
    info.setVideo_tq_key(response.getProp(Video_TQ_KEY()));
    info.setVideo_tq_pwd(response.getProp(Video_TQ_PWD()));
    info.setVideo_use(XJCommandText::longValue(response.getProp(Video_Use())));
    info.setFileProtect(XJCommandText::longValue(response.getProp(FileProtect())));
    info.setUserAcceptFile(XJCommandText::longValue(response.getProp(UserDisableAcceptFile())));
    XJLoginInfo::PropDict props;
    // Keeps the whole property set as well, so properties that have no field of their own can
    // still be looked up.
    for (const auto& [key, value] : response.getPropDict()) {
        props[key] = value;
    }
    info.setPropDict(std::move(props));
    info.setBody(response.getContent());
}

// Reads a list such as "hostA,80;hostB;hostC,81". Entries are split at ";" and then at ",", and
// one without exactly two parts is skipped, so this text gives two servers, hostA and hostC.
void XJResponseLGN::readFileServers(const std::optional<std::string>& serverList) {
    // An absent or empty list leaves the server array unset instead of storing an empty one.
    if (XJCommandText::isEmpty(serverList)) {
        return;
    }
    XJLoginInfo::ServerList servers;
    for (const std::string& entry : XJCommandText::split(serverList, ";")) {
        std::vector<std::string> parts = XJCommandText::split(entry, ",");
        if (parts.size() == 2) {
            servers.push_back(XJServerInfo::initWithIP_andPort(parts[0], oskit::NumberText::intValue(parts[1])));
        }
    }
    loginInfo()->setFileServerArray(std::move(servers));
}

// Stores the decrypted session token, or no value when the property is empty or cannot be
// decrypted. The login itself still counts as correct then.
void XJResponseLGN::readMsgtoken(const std::optional<std::string>& cipherText) {
    if (XJCommandText::isEmpty(cipherText)) {
        loginInfo()->setMsgtoken(std::nullopt);
        return;
    }
    std::optional<std::string> token = DES3Util::AES256Decrypt(cipherText);
    // The body key is cut from the first characters of a token of exactly this length; a token
    // that does not fit leaves the session without one.
    if (!token || token->size() >= TOKEN_LENGTH) {
        loginInfo()->setMsgtoken(std::nullopt);
        return;
    }
    // Blanks are appended at the end, so the received characters keep their positions: a token of
    // 20 characters gains 12 blanks.
    token->resize(TOKEN_LENGTH, ' ');
    loginInfo()->setMsgtoken(token);
}

void XJResponseLGN::getAuthen() {
    const XJLoginInfo& info = *loginInfo();
    // An absent part counts as empty text. The user id enters in the lower-case form stored by
    // readIdentity, so a change to that step would change the hash.
    std::string text = info.appid().value_or("") + info.appSecret().value_or("") + info.SSID().value_or("") +
                       info.userID().value_or("");
    loginInfo()->setAuthen(NSStringSHA::sha256(text));
}

// Called after the login info is set, since didStartElement writes into it. The result of the read
// is not checked, so rights read before an error in the document remain.
void XJResponseLGN::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    readXml(data, std::nullopt);
}

// Each "i" element carries one right, with its key in s1 and its value in s2. Unknown keys and
// other elements are ignored, which leaves the matching fields untouched.
void XJResponseLGN::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (!isElement(name, "i")) {
        return;
    }
    std::optional<std::string> key = attributes.value("s1");
    // An absent value is treated as empty text; an absent key stays without value and matches none
    // of the names below.
    std::string value = attributes.value("s2").value_or("");
    XJLoginInfo& info = *loginInfo();
    if (key == "profile_edit") {
        info.setProfile_edit(static_cast<int8_t>(oskit::NumberText::longLongValue(value)));
    } else if (key == "profile_view") {
        info.setProfile_view(static_cast<int8_t>(oskit::NumberText::longLongValue(value)));
    } else if (key == "msg_ace") {
        info.setMsg_ace(static_cast<int8_t>(oskit::NumberText::longLongValue(value)));
    } else if (key == "attach_size_limit") {
        info.setAttach_size_limit(oskit::NumberText::doubleValue(value));
    } else if (key == "batch_person_limit") {
        info.setBatch_person_limit(oskit::NumberText::longLongValue(value));
    } else if (key == "net_speed_upload_limit") {
        double limit = oskit::NumberText::doubleValue(value);
        info.setFile_upload_limit(uploadLimitOf(limit));
    }
}
