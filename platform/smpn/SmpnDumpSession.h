#pragma once

#include <cstdint>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelHttpServerAcceptor.h"
#include "platform/network/RtChannelInterface.h"
#include "platform/smpn/ISmpnDumpSession.h"

// The status page's HTTP side: one request channel at a time, routed by path to the owner's pages.
class CSmpnDumpSession : public ISmpnDumpSession, public IRtChannelServerSink, public IRtTransportSink {
 public:
  RtResult Start(const CRtString& ip, uint16_t port, ISmpnDumpSessionSink* sink) override;
  RtResult Stop() override;

  void OnServerCreation(IRtChannelHttpServer* aServer) override;
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;

 protected:
  ~CSmpnDumpSession() override;

  enum class Item { Peer, Tree, Table };
  virtual void DumpStat(CRtString& html) = 0;
  void DumpSdempConn(CRtString& html, const CRtString& param, uint32_t number);
  // The frame of a meeting's pages, with the current item in bold and links to the others.
  static void AppendPageHead(CRtString& html, const CRtString& name, Item current);
  // The first two lines of every page.
  static void AppendPageTop(CRtString& html);

  ISmpnDumpSessionSink* sink_ = nullptr;

 private:
  void SendPage(CRtString& html);
  // Answers a request other than GET with an error and closes its connection.
  void RefuseMethod();
  // Closes the current request's connection without an answer.
  void DropClient();

  CRtAutoPtr<CRtChannelHttpServerAcceptor> m_acceptor;
  CRtAutoPtr<IRtChannelHttpServer> client_;
};
