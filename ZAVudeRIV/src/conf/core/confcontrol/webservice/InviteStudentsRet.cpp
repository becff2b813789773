/*
 * Builds a list of invited students from parser events. A "roomInfo" start creates the entry, the
 * field elements inside it fill it, and its end moves it to the list, provided that a "roomList"
 * has been opened before. Field texts are gathered by the base class between start and end tags.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/InviteStudentsRet.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "oskit/foundation/NumberText.h"
#include "platform/network/RtLog.h"

namespace {

// Start and end handlers share this test, so each element that opens a text is also the one that
// hands it on.
bool inviteStudentsField(const std::string& aName) {
  return aName == "userId" || aName == "userName" || aName == "displayName" || aName == "userType";
}

}  // namespace

void InviteStudentsRet::didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) {
  BaseReturn::didStartElement(aName, aAttributes);
  if (aName == "roomList") {
    // A further list replaces the earlier one instead of adding to it.
    _inviteStudents.clear();
    _listStarted = true;
  } else if (aName == "roomInfo") {
    _student = std::make_shared<TBUserInfo>();
    _student->byteInviteFlag = 1;
  } else if (inviteStudentsField(aName)) {
    currentProperty().emplace();
  }
}

void InviteStudentsRet::didEndElement(const std::string& aName) {
  BaseReturn::didEndElement(aName);
  if (inviteStudentsField(aName)) {
    takeStudentField(aName, currentProperty().value_or(std::string()));
  } else if (aName == "roomInfo") {
    if (_student && _listStarted) _inviteStudents.push_back(_student);
    // The list shares this object, so letting go of it here keeps stray fields after the entry
    // from changing a stored student.
    _student.reset();
  } else if (aName == "roomList") {
    RT_LOG_INFO(__func__ << ", invite students count " << _inviteStudents.size());
  }
}

void InviteStudentsRet::takeStudentField(const std::string& aName, const std::string& aText) {
  // A field outside a "roomInfo" has no entry to go to and is dropped.
  if (!_student) return;
  if (aName == "userId") {
    _student->nRegId = oskit::NumberText::longLongValue(aText);
  } else if (aName == "userName") {
    _student->szRegUsername = aText;
  } else if (aName == "displayName") {
    _student->name = aText;
    // The sort name is derived from the display name, so the two must be set together.
    _student->szSortName = NSStringUTF32::TBstringWithGBKString(aText);
  }
  // "userType" is read and not kept.
}
