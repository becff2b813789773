/*
 * Keeps the single status page of a client: Instance makes it on first use, and the destructor
 * clears the pointer, so a call after Stop makes a new one.
 */
#include "platform/smpn/SmpnClientDumpSession.h"

namespace {
CSmpnClientDumpSession* s_instance = nullptr;
}

CSmpnClientDumpSession* CSmpnClientDumpSession::Instance() {
  if (!s_instance) s_instance = new CSmpnClientDumpSession;
  return s_instance;
}

CSmpnClientDumpSession::~CSmpnClientDumpSession() {
  if (s_instance == this) s_instance = nullptr;
}

void CSmpnClientDumpSession::DumpStat(CRtString& html) {
  AppendPageTop(html);
  if (sink_) sink_->OnDumpStat(html);
  html += "</body></html>\r\n";
}
