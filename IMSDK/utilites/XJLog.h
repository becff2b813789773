#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The messaging layer's logger. Lines go to the console as "<level>: <tag>: <text>" while the
// debug switch is on; while it is off nothing is written at any level, errors included.
class XJLog {
public:
    static std::string TAG() { return "XJLog"; }

    static bool LOG_DEBUG();
    static void LOG_DEBUG(bool on);
    // Kept for callers that set it; nothing reads it and no file is written.
    static bool LOG_WRITE();
    static void LOG_WRITE(bool on);

    // level is one of XJConst::LOG_INFO .. LOG_ERROR; any other throws XJException while on.
    static void logWithTag_andInfo_andLevel(const std::string& tag, const std::string& info, uint64_t level);

    static void infoWithTag_andInfo(const std::string& tag, const std::string& info);
    static void debugWithTag_andInfo(const std::string& tag, const std::string& info);
    static void warningWithTag_andInfo(const std::string& tag, const std::string& info);
    static void errorWithTag_andInfo(const std::string& tag, const std::string& info);

    // For tags that are the calling operation's name, as "-[XJIM logout]".
    static void i_andInfo(const char* tag, const std::string& info);
    static void d_andInfo(const char* tag, const std::string& info);
    static void w_andInfo(const char* tag, const std::string& info);
    static void e_andInfo(const char* tag, const std::string& info);

    // The exception is not written.
    static void infoWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception& exception);
    static void debugWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception& exception);
    static void warningWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception& exception);
    static void errorWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception& exception);
};
