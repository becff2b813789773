// The conference context's operations for the annotation kits: the annotation engine's calls,
// and the document and page lists of the document browser.
#include <algorithm>
#include <filesystem>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPage.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/view/CAntThumbnail.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ZAVudeRIVBundleText.h"
#include "oskit/foundation/Logger.h"

namespace {

// Answer of the operations below when there is no annotation engine, and of
// sharePicture_Width_Height for a size out of range.
constexpr int64_t kMissing = 1;

// The name a document carries in the browser: shares by their file's name, the rest by kind.
std::string DocumentName(const TBANTLIB_DOCINFO& info) {
  switch (info.nModuleType) {
    case kAntModuleWhiteboard:
      return ZAVudeRIVBundleText("doc_title_whiteboard");
    case kAntModuleAppShare:
      return ZAVudeRIVBundleText(info.byteShareType != 0 ? "doc_title_application" : "doc_title_desktop");
    case kAntModuleDocShare: {
      // Only the part after the last separator is shown: "C:\docs\plan.ppt" gives "plan.ppt". The
      // slash is looked for only when the name has no backslash, and a name with neither is shown
      // whole.
      size_t cut = info.name.rfind('\\');
      if (cut == std::string::npos) cut = info.name.rfind('/');
      return cut == std::string::npos ? info.name : info.name.substr(cut + 1);
    }
    case kAntModuleVideoScanner:
      return ZAVudeRIVBundleText("doc_title_video_scanner");
    default:
      // A module type not listed above gets an empty name, but its document still appears in the
      // list.
      return {};
  }
}

}  // namespace

void ConferenceContext::setMySyncInfo(const TBSYNCINFO& info) {
  if (_antBsl) _antBsl->SetMySyncInfo(info);
}

void ConferenceContext::ConfSetSyncInfo(const TBSYNCINFO& info) {
  // This goes to the conference engine, so unlike setMySyncInfo it does not depend on the
  // annotation engine being there.
  if (confBsl_) confBsl_->SetSyncInfo(&info);
}

bool ConferenceContext::isSelfPresenter() { return confBsl_ && confBsl_->IsMePresenter(); }

int64_t ConferenceContext::addWhiteboardPage() { return _antBsl ? _antBsl->AddWhiteboardPage() : kMissing; }

int64_t ConferenceContext::sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height) {
  // The range is checked before the casts below, which would otherwise wrap without notice: a
  // width of -1 would become 4294967295, and 4294967296 would become 0.
  if (!_antBsl || width < 0 || height < 0 || width > UINT32_MAX || height > UINT32_MAX) return kMissing;
  return _antBsl->SharePicture(path.c_str(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// Without an engine this answers 0 rather than kMissing, unlike the operations around it.
int64_t ConferenceContext::isSuperSharingDocsAmount() { return _antBsl ? _antBsl->IsSuperSharingDocsAmount() : 0; }

int64_t ConferenceContext::AddStroke(CAntObjPdu& stroke) { return _antBsl ? _antBsl->AddStroke(stroke) : kMissing; }

int64_t ConferenceContext::AppendStroke(CAntObjPdu& stroke) {
  return _antBsl ? _antBsl->AppendStroke(stroke) : kMissing;
}

int64_t ConferenceContext::delStrokeArrow() { return _antBsl ? _antBsl->DelStrokeArrow() : kMissing; }

int64_t ConferenceContext::clearAllStroke() { return _antBsl ? _antBsl->ClearAllStroke() : kMissing; }

int64_t ConferenceContext::pageNext_CurPageIndex(bool wrap, int64_t* index) {
  if (!_antBsl) return kMissing;
  // The engine works on an int while the kits hold an int64_t, so the index travels through a
  // local copy. A null index is allowed: the engine then starts from 0 and the new page is not
  // reported.
  int page = index ? static_cast<int>(*index) : 0;
  const int result = _antBsl->PageNext(wrap, &page);
  // Written back whatever the result is; only the early return without an engine leaves the
  // caller's index alone.
  if (index) *index = page;
  return result;
}

int64_t ConferenceContext::pagePrevious_CurPageIndex(bool wrap, int64_t* index) {
  if (!_antBsl) return kMissing;
  int page = index ? static_cast<int>(*index) : 0;
  const int result = _antBsl->PagePrevious(wrap, &page);
  if (index) *index = page;
  return result;
}

int64_t ConferenceContext::asRequesStartAnnotation(bool start) {
  return _antBsl ? _antBsl->AsRequesStartAnnotation(start ? 1 : 0) : kMissing;
}

int64_t ConferenceContext::playAntASVideo() { return _antBsl ? _antBsl->PlayAntASVideo() : kMissing; }

int64_t ConferenceContext::stopPlayAntASVideo() { return _antBsl ? _antBsl->StopPlayAntASVideo() : kMissing; }

int64_t ConferenceContext::playScanerVideo() { return _antBsl ? _antBsl->PlayAntScanerVideo() : kMissing; }

int64_t ConferenceContext::stopPlayScanerVideo() { return _antBsl ? _antBsl->StopPlayAntScanerVideo() : kMissing; }

void ConferenceContext::updateCurShow_docId_page(int module, int docId, int pageId) {
  if (_antBsl) _antBsl->UpdateCurShow(module, docId, pageId, 0);
}

std::optional<ConferenceContext::ThumbnailList> ConferenceContext::antDocList() {
  // No value means no annotation engine, while an engine without documents gives an empty list.
  if (!_antBsl) return std::nullopt;
  // The pages' picture files are read while the engine holds still.
  const auto engine = _antBsl->LockStore();
  ThumbnailList items;
  for (uint32_t index = 0; index < _antBsl->GetDocCount(); ++index) {
    TBANTLIB_DOCINFO info;
    // A document whose record cannot be read is skipped, so an item's position in the list may be
    // lower than its index in the engine.
    if (_antBsl->GetDocInfo(index, &info) != CTBAntBusiness::kOk) continue;
    auto item = std::make_shared<CAntThumbnail>();
    item->setModuleType(info.nModuleType);
    item->setDocId(info.nDocId);
    item->setCurPageId(info.nCurPageId);
    // The item stands for the whole document, so its page is the one currently shown, the same as
    // its current page.
    item->setPageId(info.nCurPageId);
    item->setByteShareType(info.byteShareType);
    item->setName(DocumentName(info));
    // The shown page's last picture stands for the document.
    if (CAntPage* page = _antBsl->PageHandleByPageId(info.nModuleType, info.nDocId, int32_t(info.nCurPageId))) {
      // The test for a count above zero must come first: with three pictures the index is 2, but
      // with none the subtraction would give -1, which is 4294967295 as uint32_t.
      if (page->GetBgPicCount() > 0)
        if (const char* path = page->GetBgPicPath(uint32_t(page->GetBgPicCount() - 1))) item->setFilePath(path);
    }
    // This runs after the engine's picture has been set, so a snapshot of the shown page replaces
    // it.
    if (info.nModuleType == kAntModuleWhiteboard) {
      const auto snapshot = std::find_if(_wbArray.begin(), _wbArray.end(), [&](const WhiteboardSnapshot& s) {
        return s.docId == info.nDocId && s.pageId == int64_t(info.nCurPageId);
      });
      if (snapshot != _wbArray.end()) item->setFilePath(snapshot->path);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<ConferenceContext::ThumbnailList> ConferenceContext::antPageListWithModule_DocID(int64_t module,
                                                                                               uint64_t docId) {
  if (!_antBsl) return std::nullopt;
  // Held until the return, so the page count, the handles and their paths all belong to one state
  // of the engine.
  const auto engine = _antBsl->LockStore();
  ThumbnailList items;
  const auto moduleType = static_cast<int32_t>(module);
  const auto doc = static_cast<int32_t>(docId);
  const uint32_t count = _antBsl->GetPageCount(moduleType, doc);
  for (uint32_t index = 0; index < count; ++index) {
    CAntPage* page = _antBsl->PageHandleByIndex(moduleType, doc, index);
    if (!page) continue;
    auto item = std::make_shared<CAntThumbnail>();
    item->setModuleType(module);
    item->setDocId(static_cast<int64_t>(docId));
    item->setPageId(page->GetPageId());
    item->setCurPageId(page->GetPageId());
    // Pages are named by their position counted from 1, so index 0 is "1". A page skipped above
    // leaves a gap in the numbers instead of shifting the later ones.
    item->setName(std::to_string(index + 1));
    if (page->GetBgPicCount() > 0) {
      // A shared document's page is shown by its last picture, a page of another module by its
      // first: of three pictures, index 2 or index 0.
      const uint32_t which = module == kAntModuleDocShare ? uint32_t(page->GetBgPicCount() - 1) : 0;
      if (const char* path = page->GetBgPicPath(which)) item->setFilePath(path);
    }
    // As in antDocList, a snapshot of the page takes precedence over the engine's picture, so this
    // has to follow the block above.
    if (module == kAntModuleWhiteboard) {
      for (const WhiteboardSnapshot& snapshot : _wbArray)
        if (snapshot.docId == int64_t(docId) && snapshot.pageId == int64_t(page->GetPageId()))
          item->setFilePath(snapshot.path);
    }
    items.push_back(std::move(item));
  }
  return items;
}

void ConferenceContext::getImageFromWhiteBoard(std::vector<WhiteboardSnapshot> snapshots) {
  // Only the list is replaced and the earlier files stay on disk. Call delLocalWBImage first if
  // they are to go, since it deletes just the files listed at that moment.
  _wbArray = std::move(snapshots);
}

void ConferenceContext::delLocalWBImage() {
  for (const WhiteboardSnapshot& snapshot : _wbArray) {
    std::error_code error;
    // With the error code a failure is reported by the result instead of an exception, so the loop
    // goes on to the other files. A file that is already gone also counts as a failure here.
    if (std::filesystem::remove(snapshot.path, error))
      OSKIT_LOG_INFO("delete file success");
    else
      OSKIT_LOG_INFO("delete file fail");
  }
  // The list is emptied even when a file could not be removed, so a later call does not try that
  // file again.
  _wbArray.clear();
}
