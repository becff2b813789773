/*
 * Plays a SOAP log service for one operation: a POST is parsed, recorded as a report and answered
 * with a preset text or fault. Requests are answered on the HTTP server's side while the owner
 * sets the answer, reads the reports or waits for them on another thread. mutex_ guards the
 * reports and both preset answers, and arrived_ wakes the waiters.
 */
#include "servers/conflog/ConfLogServer.h"

#include <chrono>
#include "IMSDK/utilites/XJUtil.h"
#include "servers/conflog/ConfLogRequestReader.h"

namespace {

const char* const XML_TYPE = "text/xml; charset=utf-8";

}  // namespace

ConfLogServer::ConfLogServer() {
    http_.routes().Post(PATH, [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    });
}

ConfLogServer::~ConfLogServer() {
    stop();
}

void ConfLogServer::answerWith(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerText_ = text;
    // A fault set earlier would win in answer(), so it has to go for the text to be used.
    faultString_.reset();
}

void ConfLogServer::answerWithFault(const std::string& faultString) {
    std::lock_guard<std::mutex> lock(mutex_);
    faultString_ = faultString;
}

std::vector<ConfLogReport> ConfLogServer::reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

bool ConfLogServer::waitForReports(size_t count, int timeoutMillis) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before the first sleep and after each wakeup, so reports that came
    // before the call count too.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                             [&] { return reports_.size() >= count; });
}

std::string ConfLogServer::envelope(const std::string& body) {
    // The body goes in as it is, so callers must have XML-encoded the texts within it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns1=\"urn:TbSiteService\""
           " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

void ConfLogServer::answer(const httplib::Request& request, httplib::Response& response) {
    ConfLogRequestReader reader;
    if (!reader.read(request.body) || reader.operation() != "execution") {
        // SOAP 1.1 over HTTP wants status 500 with a fault. A request refused here leaves no
        // report.
        response.status = 500;
        response.set_content(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                      "<faultstring>unknown request</faultstring></SOAP-ENV:Fault>"),
                             XML_TYPE);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the fault is looked at, so a report answered with a fault counts as well. A
    // waiter may wake before the response has gone out.
    reports_.push_back({request.get_header_value("SOAPAction"), reader.parameter("key"),
                        reader.parameter("requestNo"), reader.parameter("option")});
    arrived_.notify_all();
    if (faultString_) {
        response.status = 500;
        response.set_content(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                                      XJUtil::EncodeXmlString(*faultString_) + "</faultstring></SOAP-ENV:Fault>"),
                             XML_TYPE);
        return;
    }
    response.set_content(envelope("<ns1:executionResponse><executionReturn xsi:type=\"xsd:string\">" +
                                  XJUtil::EncodeXmlString(answerText_) +
                                  "</executionReturn></ns1:executionResponse>"),
                         XML_TYPE);
}
