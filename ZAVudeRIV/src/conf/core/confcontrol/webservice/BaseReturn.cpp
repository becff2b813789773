#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"

#include <array>
#include <json/value.h>

#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/XmlEventReader.h"
#include "platform/network/RtLog.h"

namespace {

constexpr std::array<std::string_view, 7> kSiteReplyElements = {
    "createMoblieConferenceReturn", "createConferenceReturn", "getSitePermissionReturn",
    "getSiteConferencegListReturn", "joinMoblieConferenceReturn",   "joinConferenceReturn",
    "mobileUserLoginInReturn"};
constexpr std::array<std::string_view, 2> kRawReplyElements = {"tbRequestReturn", "executionReturn"};

bool baseReturnListed(std::string_view aName, const auto& aNames) {
  for (std::string_view name : aNames) {
    if (name == aName) return true;
  }
  return false;
}

// The inner document arrives with its references already resolved by the outer reading; a bare
// "&" left in it would break the second reading.
std::string baseReturnEscapeAmpersands(const std::string& aText) {
  std::string escaped;
  escaped.reserve(aText.size());
  for (const char character : aText) {
    if (character == '&') {
      escaped += "&amp;";
    } else {
      escaped += character;
    }
  }
  return escaped;
}

}  // namespace

void BaseReturn::parseData(std::string_view aBody) {
  if (aBody.size() > kMaxReplyBytes) {
    _errorCode = kXmlParseFail;
    _errorMsg = "xml parse fail";
    RT_LOG_ERROR(readerName() << "::parseData reply of " << aBody.size() << " bytes refused");
    return;
  }
  oskit::XmlEventReader reader(*this);
  if (!reader.parse(aBody)) {
    _errorCode = kXmlParseFail;
    _errorMsg = "xml parse fail";
    RT_LOG_ERROR(readerName() << "::parseData " << reader.error().value_or(std::string()));
  }
}

void BaseReturn::parseInnerDocument(const std::string& aEscapedText) {
  // Read as a document of its own (never spliced into the outer one). It cannot nest a third
  // level: with every "&" escaped, its texts can hold no markup.
  oskit::XmlEventReader reader(*this);
  if (!reader.parse(baseReturnEscapeAmpersands(aEscapedText))) {
    _errorCode = kXmlParseFail;
    _errorMsg = "xml parse fail";
    RT_LOG_ERROR(readerName() << "::parseInnerDocument " << reader.error().value_or(std::string()));
  }
}

void BaseReturn::readReportResult() {
  const auto json = _reponseXML.empty() ? std::nullopt : oskit::JsonText::parse(_reponseXML);
  if (!json || !json->isObject()) {
    _errorCode = kReportUnreadable;
    _errorMsg.clear();
    return;
  }
  const Json::Value& result = (*json)["result"];
  if (result.isIntegral()) {
    _errorCode = result.isInt() ? result.asInt() : kReportUnreadable;
  } else if (result.isString()) {
    _errorCode = oskit::NumberText::intValue(result.asString());
  } else {
    _errorCode = kReportUnreadable;
  }
  const Json::Value& error = (*json)["error"];
  _errorMsg = error.isString() ? error.asString() : std::string();
}

void BaseReturn::didStartElement(const std::string& aName, const oskit::XmlAttributes&) {
  if (aName == "result" || aName == "error" || baseReturnListed(aName, kSiteReplyElements) ||
      baseReturnListed(aName, kRawReplyElements)) {
    _currentProperty.emplace();
  }
}

void BaseReturn::foundCharacters(std::string_view aText) {
  if (_currentProperty) _currentProperty->append(aText);
}

void BaseReturn::didEndElement(const std::string& aName) {
  // Read in place, never copied at every end: a long text followed by many elements would
  // otherwise cost its length once per element. The inner reading refills the property only
  // after escaping has copied the text.
  static const std::string kNoText;
  const std::string& text = _currentProperty ? *_currentProperty : kNoText;
  if (aName == "result") {
    _errorCode = oskit::NumberText::intValue(text);
  } else if (aName == "error") {
    _errorMsg = text;
  } else if (baseReturnListed(aName, kSiteReplyElements)) {
    parseInnerDocument(text);
  } else if (baseReturnListed(aName, kRawReplyElements)) {
    _reponseXML = text;
  }
}
