/*
 * Picks the meeting number and configuration out of the reply as the XML parser reports elements:
 * a start tag opens an empty text, the base class gathers characters into it, and the end tag
 * moves it to its field. Both handlers call the base class first and must name the same elements.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/CreateConfRetrun.h"

#include <cstdio>

void CreateConfRetrun::didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) {
  BaseReturn::didStartElement(aName, aAttributes);
  if (aName == "meetingId" || aName == "meetingConfig") currentProperty().emplace();
}

void CreateConfRetrun::didEndElement(const std::string& aName) {
  BaseReturn::didEndElement(aName);
  if (aName == "meetingId") {
    // Moving the text out is followed by a reset, so that characters after the end tag are not
    // collected; if the element occurs twice, the last one wins.
    _meetingId = currentProperty().value_or(std::string());
    currentProperty().reset();
  } else if (aName == "meetingConfig") {
    _meetingConfig = currentProperty().value_or(std::string());
    currentProperty().reset();
  }
}

std::string CreateConfRetrun::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<CreateConfRetrun: " + std::string(address) + ",\"" + _meetingId + " " + _meetingConfig + "\">";
}
