/*
 * Builds one SOAP 1.2 POST from pieces set beforehand and hands it to the shared HTTP client.
 * Address, operation name and parameter elements gather in the object, and the envelope is put
 * together only when connecting, so setters called later do not touch a transfer that is under
 * way. Parameters are not cleared after sending: a second connect on the same object sends the
 * earlier ones again.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseSOAP.h"

#include <utility>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "oskit/net/HttpClient.h"

void BaseSOAP::setURL(const std::string& aUrl) {
  if (!_request) {
    _request.emplace();
    _request->method = "POST";
    _request->timeoutSeconds = kTimeoutSeconds;
    _request->maxBodyBytes = BaseReturn::kMaxReplyBytes;
  }
  _request->url = aUrl;
}

void BaseSOAP::addElement_forKey(const std::string& aValue, const std::string& aName) {
  _params += "<" + aName + ">" + escapeMarkup(aValue) + "</" + aName + ">\n";
}

// Works in one pass over the input, so the ampersand of a replacement is not escaped a second
// time: "R&D" becomes "R&amp;D". The double quote is covered because envelope() also puts the URL
// inside a quoted attribute.
std::string BaseSOAP::escapeMarkup(const std::string& aText) {
  std::string escaped;
  escaped.reserve(aText.size());
  for (const char character : aText) {
    switch (character) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += character;
    }
  }
  return escaped;
}

std::string BaseSOAP::envelope() const {
  // The service address doubles as the XML namespace of the operation element, so a new URL
  // changes the body as well as the destination.
  const std::string serviceUrl = _request ? _request->url : std::string();
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">\n"
         "<soap12:Body>\n"
         "<" + _method + " xmlns=\"" + escapeMarkup(serviceUrl) + "\">\n" +
         _params +
         "</" + _method + ">\n"
         "</soap12:Body>\n"
         "</soap12:Envelope>";
}

bool BaseSOAP::isRunning() const {
  return _sessionTask && !_sessionTask->isFinished();
}

bool BaseSOAP::connect(Completion aCompletion) {
  if (!_request || isRunning()) return false;
  // The body goes into a copy; _request keeps only the settings, and the next call builds its
  // envelope afresh.
  oskit::HttpRequest request = *_request;
  request.body = envelope();
  // The transfer holds this request until its completion has run, then lets it go.
  _sessionTask = oskit::HttpClient::shared().send(
      std::move(request), [self = shared_from_this(), completion = std::move(aCompletion)](
                              const oskit::HttpResponse& aResponse) { completion(aResponse); });
  return true;
}

void BaseSOAP::disConnect() {
  if (isRunning()) _sessionTask->cancel();
}
