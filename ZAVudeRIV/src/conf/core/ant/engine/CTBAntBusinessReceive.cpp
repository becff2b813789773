/*
 * Applies records arriving from the shared tree to the local modules, documents and pages.
 * HandleAnt, HandleBgpic and HandleModuleInfo are the entries: each parses the record's path
 * first, drops the record if that fails, and then branches on the operation or action in the path.
 * Payloads are decoded by DecodeUpdate, while strokes pass to the document as raw bytes. Besides
 * the objects themselves, the handlers keep the module document list, the page keys and m_dsInfos
 * in step, so a change to one branch usually needs its counterpart in the matching delete branch.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"
#include "platform/sdemp/SdempUid.h"

namespace {

// Gives false for a missing or empty payload and for a decode result other than 1. Callers use the
// pdu only after true, since a failed decode promises nothing about its fields.
template <typename Pdu>
bool DecodeUpdate(const sdemp_update_record& aUpdate, Pdu& aPdu) {
  if (aUpdate.param_bs.data == nullptr || aUpdate.param_bs.len == 0) return false;
  // A read archive only reads the bytes it is given.
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aUpdate.param_bs.data)), aUpdate.param_bs.len,
                        false);
  return aPdu.SerializeFromArchive(archive) == 1;
}

// Relies on the stroke operations having adjacent values from kObjectAdd to kObjectAppend. A new
// value placed between them would reach HandleAntStroke and be treated there as an append.
bool IsStrokeOperation(int32_t aOperation) {
  return aOperation >= CAntNetwork::kObjectAdd && aOperation <= CAntNetwork::kObjectAppend;
}

// Also a range test over adjacent values, but HandleFromSdempPicPdu ignores a value in the range
// that it has no case for.
bool IsPictureOperation(int32_t aOperation) {
  return aOperation >= CAntNetwork::kPictureAnnounced && aOperation <= CAntNetwork::kPictureDelete;
}

}  // namespace

void CTBAntBusiness::HandleAnt(const sdemp_update_record& aUpdate) {
  CAntPathInfo path;
  // A nonzero result means the path was not understood, and nothing has been changed at that
  // point.
  if (CAntNetwork::ParseAntPath(path, aUpdate) != 0) return;
  if (IsStrokeOperation(path.nOperation)) {
    HandleAntStroke(path, aUpdate);
  } else if (IsPictureOperation(path.nOperation)) {
    HandleFromSdempPicPdu(path, aUpdate);
  } else {
    HandleAntPageOrDoc(path);
  }
}

void CTBAntBusiness::HandleAntStroke(const CAntPathInfo& aPath, const sdemp_update_record& aUpdate) {
  CAntModule* module = _CreateModule(aPath.nModuleType);
  // Only an add may bring a document into being. Modify, delete and append look it up, so a late
  // record for a removed document does not revive it.
  CAntDoc* doc = aPath.nOperation == CAntNetwork::kObjectAdd ? module->CreateDoc(aPath.nDocId, true)
                                                             : module->FindDoc(aPath.nDocId);
  if (doc != nullptr) {
    const char* data = aUpdate.param_bs.data;
    const uint32_t length = aUpdate.param_bs.len;
    switch (aPath.nOperation) {
      case CAntNetwork::kObjectAdd:
        doc->HandleAddAnt(aPath, data, length);
        break;
      case CAntNetwork::kObjectModify:
        doc->ModifyAnt(aPath, data, length);
        break;
      case CAntNetwork::kObjectDelete:
        doc->DelAnt(aPath);
        break;
      // IsStrokeOperation let only the stroke range through, so what remains here is
      // kObjectAppend.
      default:
        doc->HandleAppendAnt(aPath, data, length);
        break;
    }
  }
  // Runs even when the document was not found, because following the owner's page does not depend
  // on the stroke being applied.
  _FollowPresenter(static_cast<uint16_t>(aPath.nOwner), aPath.nModuleType, aPath.nDocId, aPath.nPageId);
}

void CTBAntBusiness::HandleAntPageOrDoc(const CAntPathInfo& aPath) {
  const auto module = static_cast<uint32_t>(aPath.nModuleType);
  const auto docId = static_cast<uint32_t>(aPath.nDocId);
  const auto pageId = static_cast<uint32_t>(aPath.nPageId);
  // The module is created for whatever operation arrives, deletes included, so the cases below use
  // it without a null check.
  CAntModule* moduleObject = _CreateModule(aPath.nModuleType);
  switch (aPath.nOperation) {
    case CAntNetwork::kPageCreate:
      moduleObject->CreateDoc(aPath.nDocId, true)->CreatePage(aPath.nPageId, true);
      // Only whiteboard pages are listed here, with step 0. Pages of a shared document get their
      // list entry and key from HandleBgpic, when their background is announced.
      if (module == kAntModuleWhiteboard) {
        _ModifyModuleDocInfo_AddPage(module, docId, pageId);
        AddPageKey({module, docId, pageId, 0});
      }
      break;
    case CAntNetwork::kPageDelete:
      _DelPage(aPath.nModuleType, aPath.nDocId, aPath.nPageId);
      break;
    // A page about to be deleted is treated like the start of a clear; the page itself goes only
    // with kPageDelete.
    case CAntNetwork::kPageDeleting:
    case CAntNetwork::kClearBegin:
      if (CAntDoc* doc = moduleObject->FindDoc(aPath.nDocId)) doc->BeginClear(aPath.nPageId, true);
      break;
    case CAntNetwork::kClearEnd:
      if (CAntDoc* doc = moduleObject->FindDoc(aPath.nDocId)) doc->EndClear(aPath.nPageId);
      break;
    case CAntNetwork::kLastPageId: {
      const uint32_t old = m_nWBPageIndex;
      // The index only rises, so records arriving out of order cannot take it back: with 5 known,
      // a record of 3 leaves 5 and one of 8 makes it 8.
      if (pageId > m_nWBPageIndex) m_nWBPageIndex = pageId;
      ANT_LOG_INFO("CTBAntBusiness::HandleAnt,last pageid(old,new) = " << old << "," << m_nWBPageIndex);
      break;
    }
    case CAntNetwork::kDocCreate:
      if (module == kAntModuleWhiteboard) {
        // The record brings no name or size, so the entry starts on page 0 with an empty name and
        // the default page size.
        _AddModuleDocInfo(module, docId, 0, std::string(), CAntPage::kDefaultWidth, CAntPage::kDefaultHeight);
      }
      moduleObject->CreateDoc(aPath.nDocId, true);
      break;
    case CAntNetwork::kDocDelete:
      // The list entry and page keys are kept only for whiteboard documents in this method, so
      // only those are taken out here; the document object goes for every module type.
      if (module == kAntModuleWhiteboard) {
        _DelModuleDocInfo(module, docId);
        RemoveDocPageKeys(module, docId);
      }
      moduleObject->DeleteDoc(aPath.nDocId);
      break;
    case CAntNetwork::kTabCreate:
    case CAntNetwork::kTabModify:
      if (CAntDoc* doc = moduleObject->FindDoc(aPath.nDocId)) doc->SetCurPage(aPath.nPageId);
      break;
    default:
      break;
  }
}

void CTBAntBusiness::HandleFromSdempPicPdu(const CAntPathInfo& aPath, const sdemp_update_record& aUpdate) {
  ANT_LOG_INFO("CTBAntBusiness::HandleFromSdempPicPdu, pduHead.dwPduType" << aPath.nOperation);
  // Looks up and never creates: a picture whose module or document is unknown is dropped, except
  // that an announcement still reaches the network below.
  CAntModule* module = FindModule(aPath.nModuleType);
  CAntDoc* doc = module == nullptr ? nullptr : module->FindDoc(aPath.nDocId);
  switch (aPath.nOperation) {
    case CAntNetwork::kPictureAnnounced:
      // Passed on before the document is considered, so the picture request does not depend on the
      // document being known yet.
      m_network.HandleFromAnnotationPicRequest(aUpdate.path);
      if (doc) doc->RaisePicNumber(aPath);
      break;
    case CAntNetwork::kPictureData: {
      CTBPduAnnotationImageAdd picture;
      // The document is tested first, which spares decoding a picture that has nowhere to go.
      if (doc && DecodeUpdate(aUpdate, picture)) doc->AddPicEnd(aPath, picture);
      break;
    }
    case CAntNetwork::kPicturePosition: {
      CTBPduAnnotationImagePosition position;
      if (doc && DecodeUpdate(aUpdate, position)) doc->ModifyPicPos(aPath, position);
      break;
    }
    case CAntNetwork::kPictureDelete:
      if (doc) doc->DelPic(aPath);
      break;
    default:
      break;
  }
}

void CTBAntBusiness::HandleBgpic(const sdemp_update_record& aUpdate) {
  CAntBgpicPathInfo path;
  if (CAntNetwork::ParseBgpicPath(path, aUpdate) != 0) return;
  const auto module = static_cast<uint32_t>(path.nModuleType);
  const auto docId = static_cast<uint32_t>(path.nDocId);
  const auto pageId = static_cast<uint32_t>(path.nPageId);
  switch (path.nAction) {
    case CAntNetwork::kCreate: {
      // Whiteboard backgrounds skip this request. For the other modules the request comes first,
      // and its priority is changed only if the record is nonempty pulled data for the page in
      // m_mySyncInfo.
      if (module != kAntModuleWhiteboard) {
        m_network.HandleFromAnnotationBgpicRequest(aUpdate.path);
        const bool shown = m_mySyncInfo.nModuleType == path.nModuleType && m_mySyncInfo.nDocId == path.nDocId &&
                           m_mySyncInfo.nPageId == path.nPageId;
        if (aUpdate.data_type == CAntNetwork::kPulledData && aUpdate.param_bs.len != 0 && shown) {
          m_network.HandleFromAnnotationBgpicChgPriority(aUpdate.path);
        }
      }
      _CreateModule(path.nModuleType)->CreateDoc(path.nDocId, true)->BgPicAnnounced(path);
      if (module == kAntModuleWhiteboard) {
        _FollowPresenter(path.wShareId, kAntModuleWhiteboard, path.nDocId, path.nPageId);
      } else if (module == kAntModuleDocShare) {
        _ModifyModuleDocInfo_AddPage(module, docId, pageId);
        // The step is part of the key, so one page can hold several keys. It is narrowed to eight
        // bits here and in the delete case alike; both must narrow the same way for the key to be
        // found again.
        AddPageKey({module, docId, pageId, static_cast<uint8_t>(path.nStepId)});
      }
      break;
    }
    case CAntNetwork::kDelete: {
      // Found rather than created, so that deleting a background does not leave a new empty module
      // behind.
      CAntModule* moduleObject = FindModule(path.nModuleType);
      if (CAntDoc* doc = moduleObject == nullptr ? nullptr : moduleObject->FindDoc(path.nDocId)) doc->DelBgPic(path);
      // A whiteboard page gets its list entry from kPageCreate, not from its background, so losing
      // the background leaves the entry in place.
      if (module != kAntModuleWhiteboard) _DelModuleDocInfoPage(module, docId, pageId);
      RemovePageKey({module, docId, pageId, static_cast<uint8_t>(path.nStepId)});
      break;
    }
    default:
      // Any action other than create or delete is taken as the picture data having arrived.
      HandleFromSdempBgpicReqComplete(path, aUpdate);
      break;
  }
}

// Hands a finished background to its page, creating module and document if needed, so the data may
// come before the announcement. An app share picture may be applied twice: for page 1 with an
// annotation status of 3, it completes page 1 and then page 3.
void CTBAntBusiness::HandleFromSdempBgpicReqComplete(CAntBgpicPathInfo& aPath, const sdemp_update_record& aUpdate) {
  if (aUpdate.param_bs.data == nullptr) {
    ANT_LOG_ERROR("CTBAntBusiness::HandleFromSdempBgpicReqComplete() - NULL == update->param_bs.data");
    return;
  }
  CTBPduMobileSummaryData summary;
  if (!DecodeUpdate(aUpdate, summary)) return;
  CAntDoc* doc = _CreateModule(aPath.nModuleType)->CreateDoc(aPath.nDocId, true);
  doc->BgPicComplete(aPath, summary);
  const int32_t annotationPage = m_asInfo.GetAnnotationStatus();
  if (aPath.nModuleType == kAntModuleAppShare && aPath.nPageId != annotationPage) {
    // A copy in which only the page changes, so the caller's path stays as parsed.
    CAntBgpicPathInfo annotation = aPath;
    annotation.nPageId = annotationPage;
    doc->BgPicComplete(annotation, summary);
  }
}

// Shared documents pass on every operation, while app share reacts to 2, which carries a record,
// and 3, which needs none.
void CTBAntBusiness::HandleModuleInfo(const sdemp_update_record& aUpdate) {
  CAntModuleInfoPath path;
  if (CAntNetwork::ParseModuleInfoPath(path, aUpdate) != 0) return;
  if (path.nModuleType == kAntModuleDocShare) HandleModuleInfoDs(path, aUpdate);
  if (path.nModuleType == kAntModuleAppShare && path.nOperation == 2) HandleModuleInfoAs(aUpdate);
  if (path.nModuleType == kAntModuleAppShare && path.nOperation == 3) HandleModuleInfoAsDeleted();
}

// Operation 1 adds a shared document, 2 updates it, 3 removes it and 4 raises the share index.
// Adding needs an unknown id and updating a known one, so a repeated add or an update without an
// entry changes nothing.
void CTBAntBusiness::HandleModuleInfoDs(const CAntModuleInfoPath& aPath, const sdemp_update_record& aUpdate) {
  const auto docId = static_cast<uint32_t>(aPath.nId);
  // A record tells only of the document its path names: one cut short, or naming another, would be
  // kept under an id no later record of the path finds.
  const auto decodeOwn = [&](CDSInfo& aInfo) {
    if (!DecodeUpdate(aUpdate, aInfo)) return false;
    if (static_cast<uint32_t>(aInfo.GetDocId()) == docId) return true;
    ANT_LOG_ERROR("CTBAntBusiness::HandleModuleInfoDs, a record of another document refused, path=" << aUpdate.path
                  << ",docid=" << aInfo.GetDocId());
    return false;
  };
  switch (aPath.nOperation) {
    case 1: {
      CDSInfo info;
      // The lookup comes before decoding, so a second create for the same id cannot add a
      // duplicate entry.
      if (FindDSInfo(docId) != nullptr || !decodeOwn(info)) return;
      // Width and height are the extents of the area: left 100 and right 900 give a width of 800.
      _AddModuleDocInfo(kAntModuleDocShare, docId, uint32_t(info.GetCurPage()), info.GetName(),
                        info.GetArea().right - info.GetArea().left, info.GetArea().bottom - info.GetArea().top);
      m_dsInfos.emplace_back().CopyFrom(info);
      break;
    }
    case 2: {
      CDSInfo info;
      // FindDSInfo is const and returns a pointer into m_dsInfos. Casting the const away is valid
      // because the list itself is not const here, and the entry is updated in place.
      CDSInfo* known = const_cast<CDSInfo*>(FindDSInfo(docId));
      if (known == nullptr || !decodeOwn(info)) return;
      _AddModuleDocInfo(kAntModuleDocShare, docId, uint32_t(info.GetCurPage()), info.GetName(),
                        info.GetArea().right - info.GetArea().left, info.GetArea().bottom - info.GetArea().top);
      known->CopyFrom(info);
      break;
    }
    case 3:
      // NextShareDocId passes over a low half of 0, so 0 names no shared document.
      if (docId == 0) return;
      if (CAntModule* module = FindModule(kAntModuleDocShare)) module->DeleteDoc(aPath.nId);
      _DelModuleDocInfo(kAntModuleDocShare, docId);
      RemoveDocPageKeys(kAntModuleDocShare, docId);
      RemoveDSInfo(docId);
      break;
    case 4:
      // Here the id in the path is a share index. Taking the larger value keeps NextShareDocId,
      // which increments before use, ahead of it: with 4 held and 9 received, the next share tries
      // 10.
      if (docId > m_nShareIndex) m_nShareIndex = docId;
      break;
    default:
      break;
  }
}
