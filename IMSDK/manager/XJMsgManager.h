#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "IMSDK/manager/XJReceivedMsgBatch.h"
#include "IMSDK/manager/XJUnstoredMsgs.h"
#include "IMSDK/network/XJBaseManager.h"

class XJAVCmd;
class XJGroupMsg;
class XJGroupMsgNte;
class XJLoginManager;
class XJMessage;
class XJNewMsgNte;
class XJNomalMsgNte;
class XJNormalMsg;
class XJRequestGRM;
class XJRequestRCM;
class XJResponse;
class XJResponseCMSG;
class XJResponseGCMSG;
class XJResponseGRM;
class XJResponseGSR;
class XJResponseMSG;
class XJResponseNTE_AV_MEETING;
class XJResponseNTE_GMSG;
class XJResponseNTE_MSG;
class XJResponseNTE_OPM;
class XJResponseNTE_PLATFORM_GOPM;
class XJResponseNTE_PLATFORM_OPM;
class XJResponseNTE_PLATFORM_RCMSG;
class XJResponseNTE_PLATFORM_SCMSG;
class XJResponseNTE_UDM;
class XJResponseRCM;
class XJResponseRCMSG;
class XJResponseSMR;
class XJResponseUDM;
class XJParamsCMSG;
class XJUser;

// The message manager: sends messages, fetches, stores and acknowledges received ones, keeps the
// read marks, recalls, keeps the favourites in step with the server and passes the call and
// meeting commands on. Every outcome reaches the service layer through the listener. It runs on
// the main queue only.
class XJMsgManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    ~XJMsgManager() override;
    using Text = std::optional<std::string>;

    // While messages the store could not take wait, one of them is fetched again this often to
    // learn whether storing works again; a message stored meanwhile tells it at once.
    static constexpr int64_t STORE_AGAIN_MILLIS = 60 * 1000;

    static std::string TAG() { return "XJMsgManager"; }

    // Replies and notices of messages, and this manager's requests that timed out.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

    // Sending. Offline, the stored message is marked failed and the failure reported at once.
    void sendMsg(const std::shared_ptr<XJNormalMsg>& msg);
    void sendGroupMsg(const std::shared_ptr<XJGroupMsg>& msg);

    // Receiving and read marks.
    void getOfflineMsg();
    void setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg);
    void setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg);

    // Recall and favourites.
    void undoMessage(const std::shared_ptr<XJMessage>& msg);
    void saveCollectMsg(const std::shared_ptr<XJMessage>& msg);
    void getCollectMsg();
    void removeCollectMsg(const Text& collectID);

    // Calls and meetings.
    void sendAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVMeeting(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform, const Text& body);

    // The login manager whose session state decides whether a message can go out now.
    void setLoginManager(std::weak_ptr<XJLoginManager> loginManager) { loginManager_ = std::move(loginManager); }

    // Requests whose reply is still awaited, by command order.
    size_t pendingRequestCount() const { return requestMap_.size(); }

    // At sign-in: the user's messages left sending by a run that ended before their outcome came
    // are marked failed and reported, so that the user can send them again, and a file cut off
    // while uploading can be uploaded again. Sends this session still waits on, and messages
    // whose file is uploading now (their ids given), are left to finish.
    void failSendsCutOff(const std::set<std::string>& uploadingMsgIDs);

private:
    // What became of a received message.
    enum class Storing { Stored, NotKept, Failed };

    // Present and not empty: an id that names something.
    static bool hasID(const Text& id) { return id && !id->empty(); }
    void send(const std::shared_ptr<XJRequest>& request);
    bool isOnline() const;
    // Signed in, the connection up or being made again.
    bool isSignedIn() const;
    // The context kept for the reply; taken out only when it is of the awaited kind.
    void keepForReply(const std::shared_ptr<XJRequest>& request, std::any context);
    template <class Value>
    std::shared_ptr<Value> takeKeptForReply(int32_t cmdOrder);

    bool processReply(const std::shared_ptr<XJResponse>& response);
    bool processTimeout(const std::shared_ptr<XJRequest>& request);

    // Send results.
    void onSendReply(const XJResponse& response, bool group);
    void onLateSendReply(const XJResponse& response, bool group);
    template <class Request>
    static std::optional<Text> sentMsgID(const std::shared_ptr<Request>& request);
    static std::shared_ptr<XJMessage> storedSentMsg(const Text& msgID, bool group);
    void onSendOK(const std::shared_ptr<XJResponseMSG>& reply);
    void onGroupMsgSendOK(const std::shared_ptr<XJResponseMSG>& reply);
    void onSendFailed(const std::shared_ptr<XJMessage>& msg);
    // The ids of the messages whose send reply is still awaited.
    std::set<std::string> awaitedSendIDs() const;

    // Receiving.
    void onNomalMsgNte(const std::shared_ptr<XJResponseNTE_MSG>& notice);
    void onGroupMsgNte(const std::shared_ptr<XJResponseNTE_GMSG>& notice);
    void getMsgByNormalMsgNte(const std::shared_ptr<XJNomalMsgNte>& notice);
    void getMsgByGroupMsgNte(const std::shared_ptr<XJGroupMsgNte>& notice);
    void onGetMsgFailed(const std::shared_ptr<XJRequestRCM>& request);
    void onGetGroupMsgFailed(const std::shared_ptr<XJRequestGRM>& request);
    // The notice of a fetch that timed out, when it is to be asked again.
    std::shared_ptr<XJNewMsgNte> noticeToFetchAgain(const XJRequest& timedOut, const Text& msgID);
    void onReceived(const std::shared_ptr<XJResponseRCM>& reply);
    void onReceivedGMsg(const std::shared_ptr<XJResponseGRM>& reply);
    // Stores the fetched messages waiting in the batch unless the command is one more of them.
    void storeReceivedMsgsBefore(const XJBaseCommand& command);
    // The notice's and the read marks' word on the message, before it is stored.
    std::shared_ptr<XJNewMsgNte> applyNoticeAndReadMark(XJMessage& msg, bool takeNoticeSsid);
    Storing storeNormalMsg(XJNormalMsg& msg);
    Storing storeGroupMsg(XJGroupMsg& msg);
    // Acknowledges a message that is stored or not to be kept, and forgets its notice and read mark.
    void finishReceiving(const XJMessage& msg, const std::shared_ptr<XJNewMsgNte>& notice);
    void acknowledge(const Text& ack, const Text& ackParam);
    // Messages the store could not take: kept with their notices and fetched again once storing
    // works (XJUnstoredMsgs).
    void keepUnstored(const std::string& msgID, std::shared_ptr<XJNewMsgNte> notice);
    void onReceivedMsgKept(const std::string& msgID, bool stored);
    void tryStoringAgain();
    void fetchAgain(const std::shared_ptr<XJNewMsgNte>& notice);
    void acknowledgeGroup(const Text& groupID, const Text& ack, const Text& ackParam);
    void onReceiveAcked(const std::shared_ptr<XJResponseSMR>& reply);
    void onGMsgReceiveAcked(const std::shared_ptr<XJResponseGSR>& reply);
    void markRead(const Text& msgID, int64_t state, bool group);
    void onNotifyOpenMsg(const std::shared_ptr<XJResponseNTE_OPM>& notice);
    void onNotifyPlatformOpenMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_OPM>& notice);
    void onNotifyPlatformOpenGMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_GOPM>& notice);

    // Recall, favourites and meetings.
    void onUndoMessage(const std::shared_ptr<XJResponseUDM>& reply);
    void onNotifyUndoMessage(const std::shared_ptr<XJResponseNTE_UDM>& notice);
    void removeRecalledMessage(const Text& msgID, const Text& groupID);
    void onSaveCollectMsg_withParams(const std::shared_ptr<XJResponseCMSG>& reply,
                                     const std::shared_ptr<XJParamsCMSG>& params);
    void onGetCollectMsg(const std::shared_ptr<XJResponseGCMSG>& reply);
    void onRemoveCollectMsg(const std::shared_ptr<XJResponseRCMSG>& reply);
    void onNotifyPlatformSaveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_SCMSG>& notice);
    void onNotifyPlatformRemoveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_RCMSG>& notice);
    void onNotiftyAVMeeting(const std::shared_ptr<XJResponseNTE_AV_MEETING>& notice);

    std::weak_ptr<XJLoginManager> loginManager_;
    // Notices of messages being fetched, by message id, and the command order of each one's
    // latest fetch.
    std::map<std::string, std::shared_ptr<XJNewMsgNte>> msgNtes_;
    std::map<std::string, int32_t> latestFetches_;
    // Read marks that came before their message.
    std::set<std::string> msgBeReadedDict_;
    // Fetched messages waiting to be stored together.
    std::shared_ptr<XJReceivedMsgBatch> receivedMsgs_ = std::make_shared<XJReceivedMsgBatch>();
    // Fetched messages the store could not take, to be fetched again.
    XJUnstoredMsgs unstoredMsgs_;
    // Context of the requests whose reply is awaited, by command order.
    std::map<int32_t, std::any> requestMap_;
};
