// The controller's part of the status page: the meeting list and one conference's tree. The
// pages are made on the worker, where the conferences live; names from the request are escaped.

#include <cstdio>
#include <ctime>

#include "platform/sdemp/CConferenceCtrl.h"
#include "platform/serverpdu/ServerCommon.h"

void CConferenceCtrl::OnDumpStat(CRtString& aHtml) { Dump(&aHtml, nullptr); }

void CConferenceCtrl::OnDumpSdempTree(CRtString& aHtml, const CRtString& aName) { Dump(&aHtml, &aName); }

RtResult CConferenceCtrl::Dump(CRtString* aHtml, const CRtString* aName) {
  // A call from any thread but the worker is handed over through Carry and enters here again,
  // where OnWorker lets it through. The binding holds bare pointers, so the caller's string and
  // name must outlive the run on the worker.
  if (m_worker.load() && !OnWorker())
    return Carry(Function::Bind(this, &CConferenceCtrl::Dump, aHtml, aName));
  if (aName)
    AppendTree(*aHtml, *aName);
  else
    AppendMeetingList(*aHtml);
  return RT_OK;
}

void CConferenceCtrl::AppendMeetingList(CRtString& aHtml) {
  aHtml += "<h3>Meeting List:</h3>\n";
  // The copy's counted references keep the clients alive while rows are made, and the storage
  // mutex is not held during their dumps.
  const auto table = m_storage.Copy();
  if (table.empty()) {
    aHtml += "<b>!!!No Meeting!!! in this node</b><br>\n";
    return;
  }
  aHtml += "<table border=1><tr><th>Meeting Id</th><th>Start Time</th><th>User Count</th><th>Stats</th></tr>\n";
  for (const auto& [id, client] : table) {
    const time_t started = client->GetCreationTime();
    char startText[64] = {};
    // ctime_r needs at least 26 bytes and gives null for a time it cannot convert, which leaves
    // the cell empty.
    if (!ctime_r(&started, startText)) startText[0] = '\0';
    char row[128];
    // Only the number passes through the fixed buffer; the conference id, whose length is not
    // bounded here, is appended directly.
    std::snprintf(row, sizeof(row), "<tr><td align=right><a href=\"/sdemptree=%u\">", id);
    aHtml += row;
    aHtml += HtmlEscape(client->GetConfId());
    aHtml += "</a></td><td align=right>";
    aHtml += startText;
    aHtml += "</td><td align=right>1</td><td>";
    std::string stats;
    client->DumpNodeSize(stats);
    aHtml += HtmlEscape(stats);
    aHtml += "</td></tr>\n";
  }
  aHtml += "</table>\n";
}

void CConferenceCtrl::AppendTree(CRtString& aHtml, const CRtString& aName) {
  const uint32_t id = static_cast<uint32_t>(GetConfIdFromKey(aName));
  // An id of zero counts as no conference and skips the lookup.
  CRtAutoPtr<sdemp_conference_client> client = id ? m_storage.Find(id) : CRtAutoPtr<sdemp_conference_client>();
  if (!client) {
    aHtml += "Conf " + HtmlEscape(aName) + " not found";
    return;
  }
  std::string tree;
  client->DumpTree(tree);
  aHtml += tree;
}
