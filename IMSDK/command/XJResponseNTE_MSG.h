/*
 * Names the properties of a message notice that has no group, and holds the record that
 * transResponse makes of it.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJNomalMsgNte.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_MSG : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseNTE_MSG"; }
    /* The functions from here to isReaded return the keys under which transResponse looks up the
       properties, so case matters. */
    static std::string subject() { return "Subject"; }
    static std::string msgFlag() { return "MsgFlag"; }
    static std::string msgType() { return "MsgType"; }
    static std::string sourceMsgID() { return "SourceMsgID"; }
    static std::string msgExtType() { return "MsgExtType"; }
    static std::string folderName() { return "FolderName"; }
    static std::string dataPath() { return "DataPath"; }
    static std::string PROP_ack() { return "Ack"; }
    static std::string ackParam() { return "AckParam"; }
    static std::string isReaded() { return "isReaded"; }

    void transResponse(const XJBaseCommand& response) override;

    /* An accepted reply puts a new object here, so a shared_ptr copied earlier still holds the
       older notice. */
    XJ_FIELD(std::shared_ptr<XJNomalMsgNte>, msgNte, setMsgNte)
};
