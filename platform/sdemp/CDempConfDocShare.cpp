// Document routing of a conference: which peer a request goes to and who may send content.

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"

// Judges document traffic against the resource tree and says which peer a request is sent to.
// HandleDocSharePdu drops an incoming update unless its path holds a document-share node and its
// sender may take the action, then hands it to that node; a request the node cannot answer yet
// goes on to OnDocShareRequestQueued. ProcessDocShareList answers the opposite question, whether
// an update should go out to a given target, and its two wrappers differ only in whether the
// update counts as local. IsDocShareComplete asks the node directly.
void CDempConf::HandleDocSharePdu(CDempPeer* aPeer, SdempData* aUpdate) {
  CDempResourceForConf* node = m_tree.Find(aUpdate->path);
  if (!node) {
    RT_LOG_ERROR("CDempConf::HandleDocSharePdu" << ", peer uid=" << (aPeer ? aPeer->GetPeerUid() : 0)
                                                << ", path=" << aUpdate->path << " this=" << static_cast<void*>(this));
    return;
  }
  const uint8_t action = aUpdate->action;
  if (action != SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST && action != SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST &&
      action != SDEMP_ACTION_DOC_SHARE_CANCEL_REQUEST && action != SDEMP_ACTION_DOC_SHARE_DATA)
    return;
  if (node->GetDataType() != SDEMP_DATA_TYPE_DOC_SHARE) return;
  const uint64_t handle = aPeer ? aPeer->GetHandle() : 0;
  // Content is taken only from the peer that owns the document.
  if (action == SDEMP_ACTION_DOC_SHARE_DATA && (!aPeer || GetResOwnerPeer(aUpdate->path) != aPeer)) {
    RT_LOG_ERROR("CDempConf::HandleDocSharePdu, content not from the owner refused, path=" << aUpdate->path
                                                                                         << ", peer uid=" << handle);
    return;
  }
  const bool request =
      action == SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST || action == SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST;
  if (request && aPeer && !PeerMayFetch(aPeer->GetPeerUid(), aUpdate->path)) {
    RT_LOG_ERROR("CDempConf::HandleDocSharePdu, request for another's content refused, path="
                 << aUpdate->path << ", peer uid=" << aPeer->GetPeerUid());
    // CDempPeer::Bookkeep queued this request before the conference saw it. Left there it could
    // reach the front, where an entry that is not ready holds up those behind it.
    aPeer->WithdrawDocShareRequest(aUpdate->path);
    return;
  }
  node->HandleUpdateDocShareRequest(false, handle, false, false, aUpdate, this);
  if (request && !node->IsDocShareComplete()) OnDocShareRequestQueued(aPeer, aUpdate);
}

bool CDempConf::IsDocShareComplete(const std::string& aPath) {
  RT_ASSERTE_RETURN(!aPath.empty(), false);
  CDempResourceForConf* node = m_tree.Find(aPath);
  RT_ASSERTE_RETURN(node, false);
  return node->IsDocShareComplete();
}

void CDempConf::ProcessDocShareList(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend, bool aLocal) {
  aSend = true;
  switch (aUpdate->action) {
    case SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST:
    case SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST:
    case SDEMP_ACTION_DOC_SHARE_CANCEL_REQUEST:
      aSend = false;
      if (m_tree.Find(aUpdate->path)) {
        CDempPeer* owner = GetResOwnerPeer(aUpdate->path);
        // Only the owner's link gets the request. For a document owned by peer B, a call for peer
        // A gives false and one for B gives true; without an owner both give false.
        aSend = owner && owner == aTarget;
      } else {
        RT_LOG_ERROR((aLocal ? "CDempConf::ProcessDocShareList2, request resource not found,"
                             : "CDempConf::ProcessDocShareList1, request resource not found,")
                     << "confid=" << m_confId << "path=" << aUpdate->path << " this=" << static_cast<void*>(this));
      }
      break;
    case SDEMP_ACTION_CREATE:
    case SDEMP_ACTION_DESTROY: break;
    // Raising a priority goes out only in the local variant and while the resource exists, so
    // ProcessDocShareList1 gives false here whatever the path.
    case SDEMP_ACTION_DOC_SHARE_RAISE_PRIORITY: aSend = aLocal && m_tree.Find(aUpdate->path) != nullptr; break;
    default: RtLogAssertFailed(__FILE__, __LINE__, "false"); break;
  }
}

void CDempConf::ProcessDocShareList1(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend) {
  ProcessDocShareList(aTarget, aUpdate, aSend, false);
}

void CDempConf::ProcessDocShareList2(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend) {
  ProcessDocShareList(aTarget, aUpdate, aSend, true);
}
