#pragma once
// The registry of one initialised conference module: holds the module's internal objects and
// creates most of them on first use. The conference context exists from the start.
#include <memory>

class ConfErrorMsgModule;
class ConfConfigContext;
class ConferenceContext;
class ConfJoinContext;
class ConfParseJsonDataModule;
class ConfWebServiceModule;
class EDUModule;
class ReportBitrateModule;

class ConfContext {
 public:
  ConfContext();
  // With a conference context made elsewhere (one on engines of a test).
  explicit ConfContext(std::unique_ptr<ConferenceContext> aConfModule);
  ~ConfContext();
  ConfContext(const ConfContext&) = delete;
  ConfContext& operator=(const ConfContext&) = delete;

  ConfJoinContext& confJoinContext();
  ConfConfigContext& confConfigContext();
  ConferenceContext& confModule() { return *confModule_; }
  EDUModule& eduModule();
  ReportBitrateModule& reportBitrateModule();
  ConfErrorMsgModule& confErrorMsgModule();
  ConfParseJsonDataModule& confParseJsonModule();
  ConfWebServiceModule& confwebServiceModule();

 private:
  // Declared in the reverse of the release order: the option parser goes first, the conference
  // context last. The web service outlives the bitrate module, whose queue may still be sending
  // through it while it is released.
  std::unique_ptr<ConferenceContext> confModule_;
  std::unique_ptr<ConfConfigContext> confConfigContext_;
  std::unique_ptr<ConfWebServiceModule> confWebServiceModule_;
  std::unique_ptr<ConfJoinContext> confJoinContext_;
  std::unique_ptr<ReportBitrateModule> reportBitrateModule_;
  std::unique_ptr<ConfErrorMsgModule> confErrorMsgModule_;
  std::unique_ptr<EDUModule> eduMoudle_;
  std::unique_ptr<ConfParseJsonDataModule> confParseJsonModule_;
};
