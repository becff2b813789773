#pragma once
// The record of a file that is not a message attachment: an entry of a group's file space as the
// company web server lists it, a file of the local files browser, or a file a web page asks the
// app to download. It derives nothing itself: size texts, icons and addresses with "[webserver]"
// filled in belong to the screens that show it.
#include <json/value.h>

#include <cstdint>
#include <string>

struct FileInfoModel {
    bool isDirectory = false;
    std::string fileName;
    std::string filePath;  // a local file's full path, or the download address of a server or web file
    std::uint64_t fileSize = 0;
    std::string md5;  // hexadecimal, compared without regard to case
    std::int64_t create_time = 0;
    std::string create_user_id;
    std::string create_user_name;
    std::string file_ext_name;
    std::string file_id;
    std::string file_status;
    std::string file_type;
    std::string thumb_pic;    // may hold "[webserver]"
    std::string url_address;  // may hold "[webserver]"

    // A group file-space entry as the server sends it; a missing key leaves its field empty or 0,
    // "create_time" and "file_size" are read as numbers or as the leading digits of a text, and
    // keys other than the eleven of an entry are ignored.
    static FileInfoModel fileInfoFromDict(const Json::Value& dict);
};
