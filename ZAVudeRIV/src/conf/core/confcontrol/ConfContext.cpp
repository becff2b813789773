/*
 * Builds the parts of a conference module on demand: an accessor creates its object at the first
 * call and returns the same one afterwards. Callers get references, while ownership stays with the
 * unique pointers here. Creation can cascade, since the bitrate module pulls in the web service
 * and the join context reaches back into this registry.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfParseJsonDataModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/EDUModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"

ConfContext::ConfContext() : confModule_(std::make_unique<ConferenceContext>()) {}

// The pointer must not be null, because confModule() dereferences it without a check.
ConfContext::ConfContext(std::unique_ptr<ConferenceContext> aConfModule) : confModule_(std::move(aConfModule)) {}

// Defined here, where the member types are complete; the header only forward-declares them, and
// unique_ptr cannot delete an incomplete type.
ConfContext::~ConfContext() = default;

ConfJoinContext& ConfContext::confJoinContext() {
  // The join context's constructor calls confModule() at once, which works because that object is
  // set before any accessor can run.
  if (!confJoinContext_) confJoinContext_ = std::make_unique<ConfJoinContext>(*this);
  return *confJoinContext_;
}

ConfConfigContext& ConfContext::confConfigContext() {
  if (!confConfigContext_) confConfigContext_ = std::make_unique<ConfConfigContext>();
  return *confConfigContext_;
}

EDUModule& ConfContext::eduModule() {
  if (!eduMoudle_) eduMoudle_ = std::make_unique<EDUModule>();
  return *eduMoudle_;
}

ReportBitrateModule& ConfContext::reportBitrateModule() {
  // Asking for the web service here creates it first if needed, so the bitrate module starts with
  // a valid pointer.
  if (!reportBitrateModule_) reportBitrateModule_ = std::make_unique<ReportBitrateModule>(&confwebServiceModule());
  return *reportBitrateModule_;
}

ConfErrorMsgModule& ConfContext::confErrorMsgModule() {
  if (!confErrorMsgModule_) confErrorMsgModule_ = std::make_unique<ConfErrorMsgModule>();
  return *confErrorMsgModule_;
}

ConfParseJsonDataModule& ConfContext::confParseJsonModule() {
  if (!confParseJsonModule_) confParseJsonModule_ = std::make_unique<ConfParseJsonDataModule>();
  return *confParseJsonModule_;
}

ConfWebServiceModule& ConfContext::confwebServiceModule() {
  if (!confWebServiceModule_) confWebServiceModule_ = std::make_unique<ConfWebServiceModule>();
  return *confWebServiceModule_;
}
