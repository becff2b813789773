#include "servers/messaging/LoopbackCompanyServer.h"

#include "IMSDK/utilites/XJCmdCode.h"

namespace testkit {

MessagingFrame LoopbackCompanyServer::acceptedLogin()
{
    MessagingFrame reply;
    reply.cmdStatus = 0;
    // user id, server id, account, user name, session, server, life time, administrator flag
    reply.params = {LoopbackCompanyServer::USER_ID, "LOOPBACK", "demo", LoopbackCompanyServer::USER_NAME, "", "loopback",
                    "0", "0"};
    return reply;
}

LoopbackCompanyServer::LoopbackCompanyServer()
{
    server_.replyTo(XJCmdCode::CMD_LGN(), acceptedLogin());
    server_.replyTo(XJCmdCode::CMD_OUT(), MessagingFrame());
}

}  // namespace testkit
