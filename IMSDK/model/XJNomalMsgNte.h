#pragma once

#include "IMSDK/model/XJNewMsgNte.h"

// Notice of a waiting one-to-one message.
class XJNomalMsgNte : public XJNewMsgNte {
public:
    XJ_TEXT(msgFlag, setMsgFlag)
    XJ_TEXT(msgType, setMsgType)
    XJ_TEXT(sourceMsgID, setSourceMsgID)
    XJ_TEXT(msgExtType, setMsgExtType)
    XJ_TEXT(folderName, setFolderName)
};
