/*
 * Names the properties of a group message notice and holds the record that transResponse makes of
 * it.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJGroupMsgNte.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_GMSG : public ABSResponse {
public:
    /* These strings are the keys given to getProp; another spelling would look up another
       property. */
    static std::string subject() { return "Subject"; }
    static std::string dataPath() { return "DataPath"; }
    static std::string PROP_ack() { return "Ack"; }
    static std::string ackParam() { return "AckParam"; }
    static std::string isReaded() { return "isReaded"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJGroupMsgNte>, msgNte, setMsgNte)
};
