/*
 * Fills the admission record from parser events, driven by a table that pairs element names with
 * record fields. The start handler opens a text for a known element, and the end handler stores it
 * in the paired field and closes it; unknown elements are left to the base class.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/JoinConfReturn.h"

#include "oskit/foundation/NumberText.h"

namespace {

// The reply elements that fill the admission record, with the text field each one fills.
struct JoinConfReturnField {
  const char* element;
  std::string JoinInfo::*field;
};

// Both handlers search this table, so a new text element needs only a JoinInfo member and a row
// here. "isBystander" is handled apart because its field is a bool, not a string.
constexpr JoinConfReturnField kJoinConfReturnFields[] = {
    {"meetingConfig", &JoinInfo::meetingConfig}, {"siteId", &JoinInfo::siteId},
    {"siteName", &JoinInfo::siteName},           {"userSequenceId", &JoinInfo::userSequenceId},
    {"meetingKey", &JoinInfo::meetingKey},       {"meetingId", &JoinInfo::meetingId},
    {"siteKey", &JoinInfo::siteKey},
};

}  // namespace

void JoinConfReturn::didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) {
  BaseReturn::didStartElement(aName, aAttributes);
  if (aName == "isBystander") {
    currentProperty().emplace();
    return;
  }
  for (const JoinConfReturnField& entry : kJoinConfReturnFields) {
    if (aName == entry.element) {
      currentProperty().emplace();
      return;
    }
  }
}

void JoinConfReturn::didEndElement(const std::string& aName) {
  BaseReturn::didEndElement(aName);
  // The text is taken only by the elements read here (see BaseReturn::didEndElement).
  if (aName == "isBystander") {
    _joinConfo.isBystander = oskit::NumberText::boolValue(currentProperty().value_or(std::string()));
    currentProperty().reset();
    return;
  }
  for (const JoinConfReturnField& entry : kJoinConfReturnFields) {
    if (aName == entry.element) {
      // The dot binds tighter than the member-pointer operator, so this selects the record's field
      // named by entry.field: for "siteId" with text "42", _joinConfo.siteId becomes "42".
      _joinConfo.*entry.field = currentProperty().value_or(std::string());
      currentProperty().reset();
      return;
    }
  }
}
