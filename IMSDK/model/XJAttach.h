#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// One attachment of a message (types 0 to 4, travelling through the file server) or one
// content item taken out of its XTF body (types from 10001 up, no file).
class XJAttach {
public:
    static std::string TAG() { return "XJAttach"; }

    static constexpr int32_t TYPE_FILE() { return 0; }
    static constexpr int32_t TYPE_FOLDER() { return 1; }
    static constexpr int32_t TYPE_SCREENSHOT() { return 2; }
    static constexpr int32_t TYPE_VOICE() { return 3; }
    static constexpr int32_t TYPE_VIDEO() { return 4; }
    static constexpr int32_t TYPE_AT() { return 10001; }
    static constexpr int32_t TYPE_SHARP() { return 10002; }
    static constexpr int32_t TYPE_TEXT() { return 10003; }
    static constexpr int32_t TYPE_AV_AUDIO() { return 10004; }
    static constexpr int32_t TYPE_AV_VIDEO() { return 10005; }
    static constexpr int32_t TYPE_LOCATION() { return 10006; }
    static constexpr int32_t TYPE_APP5() { return 10007; }
    static constexpr int32_t TYPE_CUSTOM() { return 10008; }
    static constexpr int32_t TYPE_APP() { return 10009; }
    static constexpr int32_t TYPE_REPLY() { return 10010; }

    // The full local path of the file: a stored path is relative to the documents folder
    // unless it already lies in that folder or in the application bundle.
    std::optional<std::string> getRealPath() const;

    XJ_TEXT(msgType, setMsgType)
    XJ_TEXT(msgID, setMsgID)
    XJ_FIELD(int32_t, type, setType)
    XJ_FIELD(uint64_t, size, setSize)
    XJ_TEXT(id, setId)
    XJ_TEXT(name, setName)
    XJ_TEXT(fsHost, setFsHost)
    XJ_TEXT(path, setPath)
    // 0 no local copy, 1 downloaded, 2 download failed, 3 uploaded, 4 upload failed,
    // 5 created for sending.
    XJ_FIELD(int64_t, status, setStatus)
};
