#pragma once
// One SOAP 1.2 request to the conference site or its log service: the operation, its parameter
// elements and one asynchronous POST. Callers Base64 free text such as names; what is left is
// escaped as XML, so that a value (a password from an invitation, say) cannot add elements.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "oskit/net/HttpRequest.h"
#include "oskit/net/HttpResponse.h"

namespace oskit {
class HttpTask;
}

class BaseSOAP : public std::enable_shared_from_this<BaseSOAP> {
 public:
  // Runs once on the main queue, with the site's answer or the transfer's error.
  using Completion = std::function<void(const oskit::HttpResponse&)>;

  static constexpr double kTimeoutSeconds = 10;

  // Always shared: a running transfer keeps its request alive until its completion has run.
  static std::shared_ptr<BaseSOAP> create() { return std::shared_ptr<BaseSOAP>(new BaseSOAP()); }

  // The first URL makes the POST request; later ones only replace its address.
  void setURL(const std::string& aUrl);
  void setMethod(const std::string& aMethod) { _method = aMethod; }
  const std::string& method() const { return _method; }
  // Appends "<name>value</name>" and a line feed, the value escaped.
  void addElement_forKey(const std::string& aValue, const std::string& aName);

  // The request's envelope as it goes on the wire.
  std::string envelope() const;

  // Sends the envelope; false, sending nothing, while an earlier transfer still runs or when no
  // URL was set.
  bool connect(Completion aCompletion);
  void disConnect();
  bool isRunning() const;

 private:
  BaseSOAP() = default;
  static std::string escapeMarkup(const std::string& aText);

  std::optional<oskit::HttpRequest> _request;
  std::string _params;
  std::string _method;
  std::shared_ptr<oskit::HttpTask> _sessionTask;
};
