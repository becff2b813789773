/*
 * Formats log lines and sends them to the console, with two process-wide switches as its only
 * state. The short forms turn a C string tag into text and call the matching long form, the
 * exception forms do the same with their first two arguments, and the long forms add a level and
 * end in logWithTag_andInfo_andLevel. That one method tests the debug switch and writes, so a
 * change to the line format or the gate belongs there.
 */
#include "IMSDK/utilites/XJLog.h"

#include "IMSDK/utilites/XJConst.h"
#include "IMSDK/utilites/XJException.h"
#include "oskit/foundation/ConsoleLog.h"

#include <atomic>

namespace {

// Atomic, so a switch can be flipped on one thread while others log. Logging starts switched on.
std::atomic<bool> debugSwitch{true};
std::atomic<bool> writeSwitch{false};

// Building a std::string from a null pointer is undefined, so a null tag is replaced by a visible
// text.
std::string tagText(const char* tag) {
    return tag ? std::string(tag) : std::string("(null)");
}

}  // namespace

bool XJLog::LOG_DEBUG() { return debugSwitch.load(); }
void XJLog::LOG_DEBUG(bool on) { debugSwitch.store(on); }
bool XJLog::LOG_WRITE() { return writeSwitch.load(); }
void XJLog::LOG_WRITE(bool on) { writeSwitch.store(on); }

void XJLog::logWithTag_andInfo_andLevel(const std::string& tag, const std::string& info, uint64_t level) {
    // This is the class's own on/off switch; XJConst::LOG_DEBUG() below is a level number.
    // Returning here also skips the level check.
    if (!LOG_DEBUG()) {
        return;
    }
    std::string levelTag;
    if (level == XJConst::LOG_INFO()) {
        levelTag = "[info]";
    } else if (level == XJConst::LOG_DEBUG()) {
        levelTag = "[debug]";
    } else if (level == XJConst::LOG_WARNNING()) {
        levelTag = "[warn]";
    } else if (level == XJConst::LOG_ERROR()) {
        // The space pads the tag to the six characters of "[info]" and "[warn]"; "[debug]" has
        // seven.
        levelTag = "[err ]";
    } else {
        throw XJException::Reason("undefined log leve!");
    }
    // Level 2 with tag "A" and info "b" gives "[warn]: A: b" and a line break.
    oskit::ConsoleLog::write(levelTag + ": " + tag + ": " + info + "\n");
}

void XJLog::infoWithTag_andInfo(const std::string& tag, const std::string& info) {
    logWithTag_andInfo_andLevel(tag, info, XJConst::LOG_INFO());
}
void XJLog::debugWithTag_andInfo(const std::string& tag, const std::string& info) {
    logWithTag_andInfo_andLevel(tag, info, XJConst::LOG_DEBUG());
}
void XJLog::warningWithTag_andInfo(const std::string& tag, const std::string& info) {
    logWithTag_andInfo_andLevel(tag, info, XJConst::LOG_WARNNING());
}
void XJLog::errorWithTag_andInfo(const std::string& tag, const std::string& info) {
    logWithTag_andInfo_andLevel(tag, info, XJConst::LOG_ERROR());
}

// The text for the tag is built before the switch is tested, so these forms do that work even
// while logging is off.
void XJLog::i_andInfo(const char* tag, const std::string& info) { infoWithTag_andInfo(tagText(tag), info); }
void XJLog::d_andInfo(const char* tag, const std::string& info) { debugWithTag_andInfo(tagText(tag), info); }
void XJLog::w_andInfo(const char* tag, const std::string& info) { warningWithTag_andInfo(tagText(tag), info); }
void XJLog::e_andInfo(const char* tag, const std::string& info) { errorWithTag_andInfo(tagText(tag), info); }

// In these four forms a caller who wants the exception's reason in the log has to put it into
// info.
void XJLog::infoWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception&) {
    infoWithTag_andInfo(tag, info);
}
void XJLog::debugWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception&) {
    debugWithTag_andInfo(tag, info);
}
void XJLog::warningWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception&) {
    warningWithTag_andInfo(tag, info);
}
void XJLog::errorWithTag_andInfo_andException(const std::string& tag, const std::string& info, const std::exception&) {
    errorWithTag_andInfo(tag, info);
}
