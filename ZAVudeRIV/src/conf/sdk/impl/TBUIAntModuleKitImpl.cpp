/*
 * Joins the annotation view, the toolbar and the conference engine. Strokes drawn locally leave
 * through the drawing delegate's output block for the conference context, and toolbar taps set
 * that delegate's kind, colour and width. Engine events about documents, pages, pictures and
 * strokes are moved to the main thread before the annotation context handles them. The context's
 * sync info tells which module is shown, and a change of it resets tools and switches videos. The
 * kit must be held by a shared_ptr before initModule, which hands out weak references; the view
 * container lives from there until unInitModule.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"

#include <cstdio>
#include <optional>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModel.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "platform/network/RtLog.h"

namespace {

constexpr int kUpdateAdded = 1;
constexpr int kUpdateRemoved = 2;
// Sync info gives the visible rectangle in units of which 15 make one view point.
constexpr double kTwipsPerPoint = 15;
constexpr double kEraserWidth = 30;

}  // namespace

std::shared_ptr<TBUIAntModuleKitImpl> TBUIAntModuleKitImpl::initWithConfModule(ConferenceContext* context) {
  return std::shared_ptr<TBUIAntModuleKitImpl>(new TBUIAntModuleKitImpl(context));
}

// The sub-kits take a plain pointer to this kit. Weak references to it cannot be had during
// construction, so the delegates are wired later, in initModule and setAnnotationViewParentView.
TBUIAntModuleKitImpl::TBUIAntModuleKitImpl(ConferenceContext* context)
    : wbUIMouduleImpl_(std::make_unique<TBUIWBModuleKitImpl>(this)),
      dsUIMouduleImpl_(std::make_unique<TBUIDSModuleKitImpl>(this)),
      asUIMouduleImpl_(std::make_unique<TBUIASModuleKitImpl>(this)),
      videoScanerUIMouduleImpl_(std::make_unique<TBUIVideoScanerKitImpl>(this)),
      antToolbarModuleImpl_(std::make_shared<TBUIAntToolbarModuleKitImpl>()),
      confAntContext_(std::make_unique<ConfAntContext>(context)),
      confModule_(context),
      confUIDocsModule_(TBUIDocBrowseModuleKitImpl::initWithConfModule(context)) {}

TBUIAntModuleKitImpl::~TBUIAntModuleKitImpl() {
  // The container exists only between initModule and unInitModule, so this runs the cleanup if the
  // owner has not done so.
  if (shareDataContainer_) unInitModule();
  // The settings go with the kit; the next one starts from fresh ones.
  TBUIAntModel::releaseInstance();
}

AnnotationDelegate* TBUIAntModuleKitImpl::drawingDelegate() const {
  TBShareDataView* view = currentView();
  return view ? view->annotationDelegate() : nullptr;
}

// The pointer is borrowed from the board and null before initModule. Look it up for each use
// instead of keeping it, since the current view can change.
TBShareDataView* TBUIAntModuleKitImpl::currentView() const {
  return shareDataContainer_ ? shareDataContainer_->shareDataBoardView()->currentView().get() : nullptr;
}

TBSYNCINFO TBUIAntModuleKitImpl::mySyncInfo() const { return confModule_ ? confModule_->mySyncInfo() : TBSYNCINFO{}; }

void TBUIAntModuleKitImpl::initModule() {
  shareDataContainer_ = std::make_shared<ShareDataContainer>();
  const auto& board = shareDataContainer_->shareDataBoardView();
  confAntContext_->setShareDataBoardView(board);
  board->setSdDelegate(weak_from_this());
  std::weak_ptr<TBUIAntModuleKitImpl> weak = weak_from_this();
  // Counts on a fresh board having a current view with a drawing delegate. The block holds the kit
  // weakly, because the kit owns the container and a strong reference back would keep both alive
  // for good.
  drawingDelegate()->setOutputBlock([weak](int, CAntObjPdu* stroke) {
    if (auto kit = weak.lock(); kit && stroke) kit->outputStroke(*stroke);
  });
  shareDataContainer_->setGestureDelegate(weak_from_this());
  brushType_ = 0;
  bHasAntPermission_ = false;
  TBUIAntModel::shareInstance().antConfig().setHandwriting(true);
  // The kit's flag and the view are both set from the settings, so the three start out equal.
  bHandwriting_ = TBUIAntModel::shareInstance().antConfig().handwriting();
  currentView()->setHandwriting(bHandwriting_);
  antPenColor_ = kDefaultPenColor;
  antPenWidth_ = kDefaultPenWidth;
}

void TBUIAntModuleKitImpl::unInitModule() {
  annotateDelegate_.reset();
  // Must come before the container is released: afterwards drawingDelegate returns null and the
  // block could no longer be reached.
  if (AnnotationDelegate* drawing = drawingDelegate()) drawing->setOutputBlock({});
  if (shareDataContainer_) {
    shareDataContainer_->setGestureDelegate({});
    shareDataContainer_->removeFromSuperview();
    shareDataContainer_.reset();
  }
  antToolbarModuleImpl_->setAntToolbarClick({});
  confUIDocsModule_->unInitModule();
}

void TBUIAntModuleKitImpl::setAnnotationViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  // Done ahead of the check below, so toolbar taps are heard even if there is no view to place
  // yet.
  antToolbarModuleImpl_->setAntToolbarClick(weak_from_this());
  if (!shareDataContainer_ || !parent) return;
  // Takes the parent's size now; the flexible width and height then let the container follow when
  // the parent is resized.
  shareDataContainer_->setFrame(parent->bounds());
  shareDataContainer_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth |
                                           oskit::ui::UIViewAutoresizingFlexibleHeight);
  parent->addSubview(shareDataContainer_);
  shareDataContainer_->addDataViews();
}

// With a null parent the view is just taken off its old one and stays unattached.
void TBUIAntModuleKitImpl::moveAnnotationViewToParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  if (shareDataContainer_) shareDataContainer_->removeFromSuperview();
  setAnnotationViewParentView(parent);
}

void TBUIAntModuleKitImpl::setDocsBrowseParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  if (parent) confUIDocsModule_->setDocsBrowseParentView(parent);
}

int64_t TBUIAntModuleKitImpl::addNewWhiteBoardPage() { return confModule_ ? confModule_->addWhiteboardPage() : 1; }

int64_t TBUIAntModuleKitImpl::sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height) {
  return confModule_ ? confModule_->sharePicture_Width_Height(path, width, height) : 1;
}

// Without a context the answer is 0, whereas addNewWhiteBoardPage and sharePicture_Width_Height
// give 1.
int64_t TBUIAntModuleKitImpl::isSuperMaxDocumentAmount() {
  return confModule_ ? confModule_->isSuperSharingDocsAmount() : 0;
}

void TBUIAntModuleKitImpl::setAntPermisson(bool hasPermission) {
  bHasAntPermission_ = hasPermission;
  // A change of permission is handled like a change of document, so the tool in hand is put away
  // and the pointer arrow deleted.
  p_annotationBarStatusChange_DocChanged(mySyncInfo().nModuleType == kAntModuleAppShare, true);
}

// The state lives in three places: the flag that outputStroke reads, the settings, and the current
// view. Change it through here to keep them equal.
void TBUIAntModuleKitImpl::setHandwriting(bool on) {
  bHandwriting_ = on;
  TBUIAntModel::shareInstance().antConfig().setHandwriting(on);
  if (TBShareDataView* view = currentView()) view->setHandwriting(on);
}

void TBUIAntModuleKitImpl::addVideoView(const std::shared_ptr<oskit::ui::UIView>& view) {
  if (shareDataContainer_) shareDataContainer_->addView(view);
}

// The argument is not used: removeView takes none, so the container itself settles which view
// goes.
void TBUIAntModuleKitImpl::removeVideoView(const std::shared_ptr<oskit::ui::UIView>&) {
  if (shareDataContainer_) shareDataContainer_->removeView();
}

void TBUIAntModuleKitImpl::outputStroke(CAntObjPdu& stroke) {
  if (!confModule_) return;
  const bool arrow = stroke.GetType() == CAntObjPdu::kPointerArrow;
  // At most one pointer arrow stands on a page.
  if (arrow) confModule_->delStrokeArrow();
  // With handwriting on, a stroke that already has an id continues a known one: id 7 is appended,
  // id 0 is added as new. With handwriting off, id 7 is added too.
  if (bHandwriting_ && stroke.GetId() != 0) {
    confModule_->AppendStroke(stroke);
  } else {
    confModule_->AddStroke(stroke);
  }
  // Redrawn after the add, so the page shows the new arrow without the deleted one.
  if (arrow) confAntContext_->redrawShownPage();
}

// The pen, eraser and arrow handlers read isSelected as the state after the tap: selected means
// the tool has just been taken up, not selected that it has been put down.
void TBUIAntModuleKitImpl::AntToolbarClick_MenuItemsClick(oskit::ui::UIButton& button) {
  switch (button.tag()) {
    case AntMenuItemsModule::kBrush:
      onPenClick(button);
      break;
    case AntMenuItemsModule::kEraser:
      onEraserClick(button);
      break;
    case AntMenuItemsModule::kArrow:
      onArrowClick(button);
      break;
    case AntMenuItemsModule::kCleanScreen:
      if (confModule_) confModule_->clearAllStroke();
      break;
    default:
      break;
  }
}

void TBUIAntModuleKitImpl::onPenClick(oskit::ui::UIButton& button) {
  // On an application share whose annotation has not started, the pen asks the presenter first.
  if (confModule_ && mySyncInfo().nModuleType == kAntModuleAppShare && bHasAntPermission_ &&
      !confAntContext_->antStatus()) {
    // A result of 0 means the request went out, and the button is disabled so that it is not sent
    // twice. With another result it stays enabled for a new try. Either way the tap selects no
    // pen.
    if (confModule_->asRequesStartAnnotation(true) == 0) button.setEnabled(false);
    return;
  }
  AnnotationDelegate* drawing = drawingDelegate();
  if (button.isSelected()) {
    antToolbarModuleImpl_->setArrowNotSelect();
    if (shareDataContainer_) shareDataContainer_->lock();
    // The width loses its fraction on the way: 3.8 is passed as 3.
    if (drawing)
      drawing->setParamOfType_color_width(CAntObjPdu::kPen, antPenColor_,
                                          static_cast<uint8_t>(static_cast<int>(antPenWidth_)));
    if (confModule_) confModule_->delStrokeArrow();
  } else {
    // Putting the pen down undoes the lock taken above and returns the drawing delegate to its
    // initial parameters.
    if (shareDataContainer_) shareDataContainer_->unlock();
    if (drawing) drawing->initParam();
  }
}

// Follows the pen's pattern of lock and unlock, but with a fixed width and colour 0, and without
// asking the presenter.
void TBUIAntModuleKitImpl::onEraserClick(oskit::ui::UIButton& button) {
  AnnotationDelegate* drawing = drawingDelegate();
  if (button.isSelected()) {
    if (shareDataContainer_) shareDataContainer_->lock();
    if (drawing) drawing->setParamOfType_color_width(CAntObjPdu::kEraser, 0, static_cast<uint8_t>(kEraserWidth));
    if (confModule_) confModule_->delStrokeArrow();
  } else {
    if (shareDataContainer_) shareDataContainer_->unlock();
    if (drawing) drawing->initParam();
  }
}

// The arrow neither locks nor unlocks the container. Selecting it deletes nothing either;
// outputStroke removes the former arrow when a new one is placed.
void TBUIAntModuleKitImpl::onArrowClick(oskit::ui::UIButton& button) {
  AnnotationDelegate* drawing = drawingDelegate();
  if (!drawing) return;
  if (button.isSelected()) {
    drawing->setParamOfType_color_width(CAntObjPdu::kPointerArrow, 0, 0);
  } else {
    drawing->initParam();
  }
}

void TBUIAntModuleKitImpl::AntToolbarClick_PenSetColor_Width(const oskit::ui::UIColor& color, double width) {
  const auto red = static_cast<uint32_t>(static_cast<int>(color.red() * 255));
  const auto green = static_cast<uint32_t>(static_cast<int>(color.green() * 255));
  const auto blue = static_cast<uint32_t>(static_cast<int>(color.blue() * 255));
  // Opacity is kept as a percentage from 0 to 100, unlike the colour parts, which run from 0 to
  // 255. Fractions are cut: a red of 0.5 becomes 127.
  const auto opacity = static_cast<uint32_t>(static_cast<int>(color.alpha() * 100));
  char line[160];
  std::snprintf(line, sizeof line, "%s color {r %u, g %u, b %u, a %f} width %f", __func__, red, green, blue,
                opacity / 100.0, width);
  RT_LOG_INFO(line);
  // Red takes the lowest byte and opacity the highest: opaque red is 255 and 100, packed as
  // 0x640000FF.
  antPenColor_ = red | green << 8 | blue << 16 | opacity << 24;
  antPenWidth_ = width;
  AnnotationDelegate* drawing = drawingDelegate();
  // A new choice takes effect at once only while the pen is in use. With another tool it is stored
  // and applied when the pen is next selected.
  if (drawing && drawing->thisKind() == CAntObjPdu::kPen)
    drawing->setParamOfType_color_width(CAntObjPdu::kPen, antPenColor_, static_cast<uint8_t>(static_cast<int>(width)));
}

// Recomputes what the toolbar may offer and returns that state. With docChanged set it also puts
// every tool away, so a drawing mode does not carry over to another document.
int TBUIAntModuleKitImpl::p_annotationBarStatusChange_DocChanged(bool applicationShare, bool docChanged) {
  bDocChanged_ = docChanged;
  const int state = confAntContext_->isAnnotateStatus(applicationShare);
  antToolbarModuleImpl_->setAnnotateState(state);
  // When annotating is allowed there is nothing to request, and the toolbar's request flag is left
  // as it was.
  if (state != ConfAntContext::kAnnotateAllowed)
    antToolbarModuleImpl_->setCanRequestAnnotateState(state == ConfAntContext::kAnnotateOnRequest);
  if (docChanged) {
    antToolbarModuleImpl_->recoverAnnotation();
    if (shareDataContainer_) shareDataContainer_->unlock();
    if (AnnotationDelegate* drawing = drawingDelegate()) drawing->initParam();
    antToolbarModuleImpl_->setArrowNotSelect();
    if (confModule_) confModule_->delStrokeArrow();
  }
  if (state != ConfAntContext::kAnnotateAllowed && applicationShare && !confAntContext_->antStatus() &&
      shareDataContainer_)
    shareDataContainer_->shareDataBoardView()->setZoomEnabled(false);
  return state;
}

void TBUIAntModuleKitImpl::TbAntSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& newInfo,
                                                                   const TBSYNCINFO& oldInfo) {
  const int32_t module = newInfo.nModuleType;
  // Pages are not compared: turning a page within document 5 keeps the tool in hand, while going
  // to document 6 resets it.
  const bool sameDoc = newInfo.nModuleType == oldInfo.nModuleType && newInfo.nDocId == oldInfo.nDocId;
  if (confModule_) {
    // Stops the videos that the new module does not need before the switch starts its own. Going
    // from the scanner to the whiteboard stops both; an application share without annotation keeps
    // the share video and stops the scanner.
    if (!(module == kAntModuleAppShare && !confAntContext_->antStatus())) confModule_->stopPlayAntASVideo();
    if (module != kAntModuleVideoScanner) confModule_->stopPlayScanerVideo();
  }
  switch (module) {
    case kAntModuleWhiteboard:
      wbDocId_ = newInfo.nDocId;
      wbPageId_ = newInfo.nPageId;
      bWhiteBoard_ = true;
      p_annotationBarStatusChange_DocChanged(false, !sameDoc);
      break;
    case kAntModuleAppShare:
      if (confModule_) confModule_->playAntASVideo();
      if (shareDataContainer_) shareDataContainer_->setHiddenAnnotaion(false);
      p_annotationBarStatusChange_DocChanged(true, !sameDoc);
      bWhiteBoard_ = false;
      break;
    case kAntModuleDocShare:
      p_annotationBarStatusChange_DocChanged(false, !sameDoc);
      bWhiteBoard_ = false;
      break;
    // The toolbar's state is not recomputed for the scanner; the annotation is hidden instead.
    case kAntModuleVideoScanner:
      if (confModule_) confModule_->playScanerVideo();
      if (shareDataContainer_) shareDataContainer_->setHiddenAnnotaion(true);
      bWhiteBoard_ = false;
      break;
    default:
      p_annotationBarStatusChange_DocChanged(false, !sameDoc);
      break;
  }
  // Passed on last, for every module, once the toolbar and the videos have been dealt with.
  confAntContext_->TbAntSink_OnSyncInfoChanged_OldSyncInfo(newInfo, oldInfo);
}

// On the main thread the work runs before this returns; from another thread it is queued and
// dropped if the kit is gone by then. Queued work must therefore own what it uses, and a call made
// on the main thread can run ahead of work still waiting.
void TBUIAntModuleKitImpl::onMainThread(std::function<void(TBUIAntModuleKitImpl&)> work) {
  if (oskit::MainQueue::isMainThread()) {
    work(*this);
    return;
  }
  oskit::MainQueue::async([weak = weak_from_this(), work = std::move(work)] {
    if (auto kit = weak.lock()) work(*kit);
  });
}

void TBUIAntModuleKitImpl::tellDocChanges() {
  if (auto delegate = annotateDelegate_.lock()) delegate->TBUIAntModuleKitDelegate_DocChanges();
}

void TBUIAntModuleKitImpl::postAmounts(const char* name, int32_t module, int32_t docId, const int32_t* pageId,
                                       int updateType) {
  Json::Value info(Json::objectValue);
  info["dic_key_module"] = module;
  info["dic_key_docid"] = docId;
  // A null pageId leaves the key out altogether, as the document events do.
  if (pageId) info["dic_key_pageid"] = *pageId;
  info["dic_key_updateType"] = updateType;
  oskit::NotificationCenter::defaultCenter().post(name, {}, info);
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntDocAdd_DocId(int32_t module, int32_t docId) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.tellDocChanges();
    kit.postAmounts("notification_docamountschanged", module, docId, nullptr, kUpdateAdded);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntDocDel_DocId(int32_t module, int32_t docId) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.tellDocChanges();
    kit.postAmounts("notification_docamountschanged", module, docId, nullptr, kUpdateRemoved);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntPageAdd_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.tellDocChanges();
    // The address is that of the lambda's own copy of pageId, which lives as long as the work
    // runs.
    kit.postAmounts("notification_pageamountschanged", module, docId, &pageId, kUpdateAdded);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntPageDel_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.tellDocChanges();
    kit.postAmounts("notification_pageamountschanged", module, docId, &pageId, kUpdateRemoved);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(const TBANTLIB_BGPICINFO& picture,
                                                                         const char* data, uint32_t length,
                                                                         const char* path) {
  // The engine's buffers are gone once it returns.
  std::optional<std::string> bytes = data ? std::optional<std::string>(std::string(data, length)) : std::nullopt;
  // The optional keeps null apart from empty: a null path reaches the context as null again, an
  // empty one as an empty string.
  std::optional<std::string> file = path ? std::optional<std::string>(path) : std::nullopt;
  // Capturing by value copies the picture record itself, although the parameter is a reference.
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.postAmounts("notification_bgpicamountschanged", picture.nModuleType, picture.nDocId, &picture.nPageId,
                    kUpdateAdded);
    kit.confAntContext_->TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(
        picture, bytes ? bytes->data() : nullptr, bytes ? static_cast<uint32_t>(bytes->size()) : 0,
        file ? file->c_str() : nullptr);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.postAmounts("notification_bgpicamountschanged", picture.nModuleType, picture.nDocId, &picture.nPageId,
                    kUpdateRemoved);
    kit.confAntContext_->TbAntSink_OnAntBgPicDel(picture);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntPageClearscreen_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.confAntContext_->TbAntSink_OnAntPageClearscreen_DocId_PageId(module, docId, pageId);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                                        const CAntObjPdu* stroke) {
  if (!stroke) return;
  // The engine may change or free its record before the main thread draws it.
  std::shared_ptr<const CAntObjPdu> copy = stroke->Clone();
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.confAntContext_->TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(module, docId, pageId, copy.get());
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(int32_t module, int32_t docId,
                                                                           int32_t pageId, const CAntObjPdu* stroke) {
  if (!stroke) return;
  // Held by a shared_ptr because std::function needs a copyable callable, which a captured
  // unique_ptr would rule out.
  std::shared_ptr<const CAntObjPdu> copy = stroke->Clone();
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.confAntContext_->TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(module, docId, pageId, copy.get());
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                                        const CAntObjPdu*) {
  // The page is drawn again from the engine's strokes; the deleted one is not needed.
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    kit.confAntContext_->TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(module, docId, pageId, nullptr);
  });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) {
  // The record is captured by value, so queued work does not depend on the engine's reference; the
  // two methods below do the same.
  onMainThread([=](TBUIAntModuleKitImpl& kit) { kit.confAntContext_->TbAntSink_OnAntWbBgPicAdd(picture); });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) { kit.confAntContext_->TbAntSink_OnAntWbBgPosModify(picture); });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) { kit.confAntContext_->TbAntSink_OnAntWbBgPicDel(picture); });
}

void TBUIAntModuleKitImpl::TbAntSink_OnAsAntStatusChanged(bool annotating) {
  onMainThread([=](TBUIAntModuleKitImpl& kit) {
    // Set before the toolbar is recomputed, because that step reads antStatus. The change counts
    // as a new document, so starting or ending annotation resets the tools.
    kit.confAntContext_->setAntStatus(annotating);
    kit.p_annotationBarStatusChange_DocChanged(true, true);
  });
}

// The module is tested when the delay ends, not when the event arrives, so a share that has ended
// meanwhile reports nothing. The kit is held weakly during the wait.
void TBUIAntModuleKitImpl::TbAntSink_OnAsAntASContentPartialHiding() {
  std::weak_ptr<TBUIAntModuleKitImpl> weak = weak_from_this();
  oskit::MainQueue::asyncAfter(kPartialHidingDelayMillis, [weak] {
    auto kit = weak.lock();
    if (kit && kit->confModule_ && kit->mySyncInfo().nModuleType == kAntModuleAppShare)
      kit->asUIMouduleImpl_->TBUIAS_OnAsAntASContentPartialHiding();
  });
}

void TBUIAntModuleKitImpl::pageNext() {
  if (!confModule_) return;
  // Receives the page index, which is not needed here.
  int64_t index = 0;
  confModule_->pageNext_CurPageIndex(false, &index);
}

void TBUIAntModuleKitImpl::pagePrevious() {
  if (!confModule_) return;
  int64_t index = 0;
  confModule_->pagePrevious_CurPageIndex(false, &index);
}

// Lets the toolbar give way to a two-finger gesture and come back. At the start the kind in use is
// remembered and both buttons are shown unselected; at the end the matching one is selected again,
// so an eraser in use returns as the eraser. Another kind, or 0 for no view, brings back neither.
// The drawing delegate's parameters are not changed here.
void TBUIAntModuleKitImpl::changeToolBarState(bool twoFingers) {
  if (twoFingers) {
    AnnotationDelegate* drawing = drawingDelegate();
    brushType_ = drawing ? drawing->thisKind() : 0;
    antToolbarModuleImpl_->setBrushSelect(false);
    antToolbarModuleImpl_->setEraserSelect(false);
  } else if (brushType_ == CAntObjPdu::kEraser) {
    antToolbarModuleImpl_->setEraserSelect(true);
  } else if (brushType_ == CAntObjPdu::kPen) {
    antToolbarModuleImpl_->setBrushSelect(true);
  }
}

void TBUIAntModuleKitImpl::boardContentRectChanged(ShareDataBoardView& board) {
  TBShareDataView* view = currentView();
  const double scale = view ? view->scale() : 0;
  // Covers a missing view as well as a zero scale, which the division below could not take.
  if (scale == 0) return;
  const oskit::ui::CGRect visible = TBRectScale(board.contentRect(), 1 / scale, 0, 0);
  TBSYNCINFO info = mySyncInfo();
  info.nValue1 = kViewOnlySyncFlag;
  // The four values are left, top, right and bottom, not a width and height: an origin of (100,
  // 50) with a size of 200 by 150 gives 1500, 750, 4500 and 3000.
  info.nValue2 = static_cast<int32_t>(visible.origin.x * kTwipsPerPoint);
  info.nValue3 = static_cast<int32_t>(visible.origin.y * kTwipsPerPoint);
  info.nValue4 = static_cast<int32_t>((visible.origin.x + visible.size.width) * kTwipsPerPoint);
  info.nValue5 = static_cast<int32_t>((visible.origin.y + visible.size.height) * kTwipsPerPoint);
  if (!confModule_) return;
  // The own record follows each move, but just the presenter's goes out to the conference, so
  // another user's scrolling stays local.
  confModule_->setMySyncInfo(info);
  if (confModule_->isSelfPresenter()) confModule_->ConfSetSyncInfo(info);
}

// Stops the one video that belongs to the module shown. A share whose annotation has started is
// left alone.
void TBUIAntModuleKitImpl::applicationDidEnterBackground() {
  if (!confModule_) return;
  const int32_t module = mySyncInfo().nModuleType;
  if (module == kAntModuleVideoScanner) {
    RT_LOG_INFO(__func__ << ", video scanner module stop play video");
    confModule_->stopPlayScanerVideo();
  } else if (module == kAntModuleAppShare && !confAntContext_->antStatus()) {
    RT_LOG_INFO(__func__ << ", as module stop play video");
    confModule_->stopPlayAntASVideo();
  }
}

// Mirrors the conditions of applicationDidEnterBackground; change both together, or a stopped
// video would not come back. The module is read afresh, so if it changed in the background, the
// video of the new one is started.
void TBUIAntModuleKitImpl::applicationWillEnterForeground() {
  if (!confModule_) return;
  const int32_t module = mySyncInfo().nModuleType;
  if (module == kAntModuleVideoScanner) {
    RT_LOG_INFO(__func__ << ", video scanner module recover to start play video");
    confModule_->playScanerVideo();
  } else if (module == kAntModuleAppShare && !confAntContext_->antStatus()) {
    RT_LOG_INFO(__func__ << ", as module recover to start play video");
    confModule_->playAntASVideo();
  }
}
