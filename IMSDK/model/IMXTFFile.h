#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A file on the file server: name, size in bytes, attachment type code, the caller's infos
// (the file messages put the file's name and id there, ";"-joined) and the server address.
class IMXTFFile : public IMXTFItem {
public:
    // Name and infos are kept with their XML references decoded once more.
    static std::shared_ptr<IMXTFFile> initWithName_andSize_andType_andInfo_andHost(
        const std::optional<std::string>& name, int64_t size, int64_t type,
        const std::optional<std::string>& infos, std::optional<std::string> host);

    std::string toXTFXml() const override;

    XJ_FIELD(int64_t, type, setType)
    XJ_TEXT(name, setName)
    XJ_TEXT(fsHost, setFsHost)
    XJ_FIELD(int64_t, size, setSize)
    XJ_TEXT(fileInfos, setFileInfos)
};
