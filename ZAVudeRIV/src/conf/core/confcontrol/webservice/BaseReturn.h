#pragma once
// Reader of one reply of the conference site's web service. The site wraps its answer twice: the
// SOAP reply carries the operation's result document as escaped text, which is read again as a
// document of its own, so its markup never mixes with the outer reply's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oskit/foundation/XmlEventListener.h"

class BaseReturn : public oskit::XmlEventListener {
 public:
  // Codes of this client, beside the site's own codes in "result".
  static constexpr int32_t kTransportFailed = 10000;
  static constexpr int32_t kXmlParseFail = 10002;
  static constexpr int32_t kTimedOut = 10003;
  static constexpr int32_t kHostUnreachable = 10004;
  static constexpr int32_t kNoNetwork = 10005;
  static constexpr int32_t kReportUnreadable = -1;
  // Longer replies are refused unread, as not well-formed.
  static constexpr std::size_t kMaxReplyBytes = 1u << 20;

  ~BaseReturn() override = default;

  // Reads a reply body; an error leaves 10002 "xml parse fail" and what was read before it.
  void parseData(std::string_view aBody);
  // For the report operations: "result" and "error" of the JSON in `reponseXML`, -1 without it.
  void readReportResult();

  int32_t errorCode() const { return _errorCode; }
  void setErrorCode(int32_t aCode) { _errorCode = aCode; }
  const std::string& errorMsg() const { return _errorMsg; }
  void setErrorMsg(const std::string& aMessage) { _errorMsg = aMessage; }
  const std::string& reponseXML() const { return _reponseXML; }

  void didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) override;
  void didEndElement(const std::string& aName) override;
  void foundCharacters(std::string_view aText) override;

 protected:
  // The text collected since the last element that starts one; absent outside such elements.
  std::optional<std::string>& currentProperty() { return _currentProperty; }
  // Subclasses name the reader in the parse-failure log line.
  virtual const char* readerName() const { return "BaseReturn"; }

 private:
  void parseInnerDocument(const std::string& aEscapedText);

  int32_t _errorCode = 0;
  std::string _errorMsg;
  std::string _reponseXML;
  std::optional<std::string> _currentProperty;
};
