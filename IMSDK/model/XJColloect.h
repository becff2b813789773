#pragma once

#include "IMSDK/model/XJRecordField.h"

// One item of the user's favourites, kept on the server.
class XJColloect {
public:
    XJ_TEXT(ID, setID)
    XJ_TEXT(sendID, setSendID)
    XJ_TEXT(sendName, setSendName)
    XJ_TEXT(source, setSource)
    XJ_TEXT(contentType, setContentType)
    XJ_TEXT(content, setContent)
    XJ_TEXT(createDate, setCreateDate)
};
