/*
 * Shows the meeting's documents as a thumbnail grid with two levels: the list of documents, and
 * the pages of one of them. The grid's tag is the switch: 0 is the list, and a tag n above 0 means
 * the document at index n - 1. Opening fetches the annotation engine, observes notifications and
 * loads both lists; p_reloadData then refreshes whichever level is showing. Picking a page goes to
 * the conference context, deletions go to the engine, and title, button and closing changes go to
 * weakly held delegates.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ZAVudeRIVBundleText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/ImageCache.h"
#include "oskit/ui/UIAlertController.h"
#include "platform/network/RtLog.h"

using oskit::ui::NSIndexPath;
using oskit::ui::UIColor;

namespace {

// Registering and dequeuing must use the same identifier, since the dequeued cell is cast to this
// class unchecked.
constexpr const char* kCellIdentifier = "BrowseCollectionViewCell";
constexpr const char* kDeleteAllWhiteboards = "确定删除所有白板？";

}  // namespace

const UIColor& TBUIDocBrowseModuleKitImpl::selectionBorderColor() {
  // Built on first use and shared afterwards. The divisor is a double on purpose: 82 / 255.0 is
  // about 0.32, while 82 / 255 would be 0.
  static const UIColor color = UIColor::colorWithRed_green_blue_alpha(82 / 255.0, 170 / 255.0, 199 / 255.0, 1);
  return color;
}

// The kit has to live in a shared_ptr, because the grid's delegates, the observers and the delete
// buttons take weak or shared pointers to it.
std::shared_ptr<TBUIDocBrowseModuleKitImpl> TBUIDocBrowseModuleKitImpl::initWithConfModule(ConferenceContext* context) {
  return std::shared_ptr<TBUIDocBrowseModuleKitImpl>(new TBUIDocBrowseModuleKitImpl(context));
}

// Observations and delayed calls are registered under this address, so they must end with the
// object.
TBUIDocBrowseModuleKitImpl::~TBUIDocBrowseModuleKitImpl() {
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  oskit::MainQueue::cancelAllPerforms(this);
}

// Takes its size from the parent it is first shown in; the flexible width and height then follow
// that parent's resizing.
void TBUIDocBrowseModuleKitImpl::makeGrid(const std::shared_ptr<oskit::ui::UIView>& parent) {
  docsBrowseView_ = std::make_shared<BrowseCollectionView>(parent->bounds());
  docsBrowseView_->registerClass_forCellWithReuseIdentifier(
      [] { return std::make_shared<BrowseCollectionViewCell>(oskit::ui::CGRect{}); }, kCellIdentifier);
  docsBrowseView_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth |
                                       oskit::ui::UIViewAutoresizingFlexibleHeight);
  // The kit owns the grid, so the grid gets weak pointers back; strong ones would form a cycle.
  docsBrowseView_->setClickDelegate(weak_from_this());
  docsBrowseView_->setDelegate(weak_from_this());
  docsBrowseView_->setDataSource(weak_from_this());
  docsBrowseView_->setShowsVerticalScrollIndicator(false);
}

// A null parent is ignored, not treated as a request to close; unInitModule does that.
void TBUIDocBrowseModuleKitImpl::setDocsBrowseParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  if (!parent) return;
  if (docsBrowseView_) {
    docsBrowseView_->removeFromSuperview();
  } else {
    makeGrid(parent);
  }
  parent->addSubview(docsBrowseView_);
  // Fetched anew on each opening because unInitModule clears it. Without an engine the grid is
  // attached but nothing is observed or loaded.
  antBsl_ = confModule_ ? confModule_->antBsl() : nullptr;
  if (!antBsl_) return;
  observeAmounts();
  // If the shown document is found at index 2 the tag becomes 3 and its pages open; if none is
  // found, -1 gives 0 and the document list opens.
  docsBrowseView_->setTag(static_cast<long>(p_selectedDocIndex() + 1));
  docsBrowseView_->setSelectedIndex(p_currentPageIndexOfDoc(p_selectedDocIndex()));
  // Reads the tag, so it must follow setTag.
  loadPageItems();
  // Needed before p_reloadData: the page level takes the document's name and type from this list
  // and does not load it itself.
  loadDocItems();
  isDeleted_ = false;
  p_reloadData();
  // Comes after the reload, which may have changed both the selected index and the number of
  // items.
  p_scrollToItemAtIndexPath(docsBrowseView_->selectedIndex());
}

void TBUIDocBrowseModuleKitImpl::observeAmounts() {
  auto& center = oskit::NotificationCenter::defaultCenter();
  // Each opening observes afresh; the observations of an earlier one end here.
  center.removeObserver(this);
  std::weak_ptr<TBUIDocBrowseModuleKitImpl> weak = weak_from_this();
  // Wraps a member function so that a notification arriving after the kit is gone does nothing; a
  // strong capture would let the notification center keep the kit alive.
  auto on = [weak](void (TBUIDocBrowseModuleKitImpl::*handler)(const oskit::Notification&)) {
    return [weak, handler](const oskit::Notification& notification) {
      if (auto kit = weak.lock()) ((*kit).*handler)(notification);
    };
  };
  center.addObserver(this, "notification_docamountschanged", nullptr,
                     on(&TBUIDocBrowseModuleKitImpl::nc_docAmountsChanged));
  center.addObserver(this, "notification_bgpicamountschanged", nullptr, [weak](const oskit::Notification&) {
    if (auto kit = weak.lock()) kit->nc_bgPicAmountsChanged();
  });
  center.addObserver(this, "notification_pageamountschanged", nullptr,
                     on(&TBUIDocBrowseModuleKitImpl::nc_pageAmountsChanged));
  center.addObserver(this, "notification_presenterchanged", nullptr, [weak](const oskit::Notification&) {
    if (auto kit = weak.lock()) kit->nc_presenterChanged();
  });
}

void TBUIDocBrowseModuleKitImpl::showAllDocuments() {
  if (!showsPages()) return;
  docsBrowseView_->setTag(0);
  p_reloadData();
}

// Goes to the document now shown in the meeting, which may differ from the one last browsed. If it
// is not found the tag becomes 0 and the list appears.
void TBUIDocBrowseModuleKitImpl::showCurrentDocumentPages() {
  if (!docsBrowseView_) return;
  docsBrowseView_->setTag(static_cast<long>(p_selectedDocIndex() + 1));
  p_reloadData();
}

// Leaves the kit reusable: the next setDocsBrowseParentView builds a new grid and fetches the
// engine again. The delegates stay set.
void TBUIDocBrowseModuleKitImpl::unInitModule() {
  antBsl_ = nullptr;
  thumbnailPageArray_.clear();
  thumbnailDocArray_.clear();
  if (docsBrowseView_) {
    docsBrowseView_->removeFromSuperview();
    docsBrowseView_.reset();
  }
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  // Drops a whiteboard reload that nc_pageAmountsChanged may still have waiting.
  oskit::MainQueue::cancelAllPerforms(this);
  isDeleted_ = false;
  oskit::ui::ImageCache::sharedImageCache().clearMemory();
}

// The range is checked before the cast: -1, which stands for no document, would otherwise become
// 4294967295.
bool TBUIDocBrowseModuleKitImpl::readDocInfo(int64_t index, TBANTLIB_DOCINFO& info) const {
  return antBsl_ && index >= 0 && index <= UINT32_MAX &&
         antBsl_->GetDocInfo(static_cast<uint32_t>(index), &info) == CTBAntBusiness::kOk;
}

// Finds the document on show by id and module type together, as the id alone is not treated as
// unique. On success docinfo_ is left describing the match, and the notification handlers compare
// against it later.
int64_t TBUIDocBrowseModuleKitImpl::p_selectedDocIndex() {
  if (!antBsl_) return -1;
  const TBSYNCINFO shown = antBsl_->GetMySyncInfo();
  const uint32_t count = antBsl_->GetDocCount();
  for (uint32_t index = 0; index < count; ++index) {
    if (!readDocInfo(index, docinfo_)) continue;
    if (docinfo_.nDocId == shown.nDocId && docinfo_.nModuleType == shown.nModuleType) {
      RT_LOG_INFO(__func__ << " " << index);
      return index;
    }
  }
  return -1;
}

// Uses a local record so that docinfo_ keeps its document. Gives -1 for an unknown document or
// when no page has the current id.
int64_t TBUIDocBrowseModuleKitImpl::p_currentPageIndexOfDoc(int64_t index) {
  TBANTLIB_DOCINFO info;
  if (!readDocInfo(index, info)) return -1;
  const uint32_t count = antBsl_->GetPageCount(info.nModuleType, info.nDocId);
  for (uint32_t page = 0; page < count; ++page) {
    TBANTLIB_PAGEINFO pageInfo;
    antBsl_->GetPageInfo(info.nModuleType, info.nDocId, page, &pageInfo);
    if (pageInfo.nPageId == int32_t(info.nCurPageId)) return page;
  }
  return -1;
}

void TBUIDocBrowseModuleKitImpl::loadPageItems() {
  TBANTLIB_DOCINFO info;
  // At tag 0 the index is -1, which readDocInfo refuses; the pages are then requested with 0 for
  // both module and document.
  const bool known = docsBrowseView_ && readDocInfo(docsBrowseView_->tag() - 1, info);
  std::optional<ConferenceContext::ThumbnailList> pages;
  if (confModule_)
    pages = confModule_->antPageListWithModule_DocID(known ? info.nModuleType : 0,
                                                     known ? static_cast<uint32_t>(info.nDocId) : 0);
  thumbnailPageArray_ = pages.value_or(ConferenceContext::ThumbnailList{});
}

void TBUIDocBrowseModuleKitImpl::loadDocItems() {
  // A missing list becomes an empty one, so the rest of the code can use its size without a check.
  thumbnailDocArray_ = confModule_ ? confModule_->antDocList().value_or(ConferenceContext::ThumbnailList{})
                                   : ConferenceContext::ThumbnailList{};
}

void TBUIDocBrowseModuleKitImpl::p_reloadData() {
  RT_LOG_INFO(__func__);
  if (!docsBrowseView_) return;
  if (showsPages()) {
    // A page list of a document no longer listed keeps what it shows.
    if (!reloadPageList()) return;
  } else if (docsBrowseView_->tag() == 0) {
    reloadDocumentList();
  }
  docsBrowseView_->reloadData();
}

// Returns false when the grid should not be redrawn. It reloads the pages but not the document
// list, which it uses as it was last loaded.
bool TBUIDocBrowseModuleKitImpl::reloadPageList() {
  loadPageItems();
  if (thumbnailDocArray_.empty()) {
    reportDocOrPage(TBUIDocBrowseDelegate::kShowsPages);
    return true;
  }
  // Tag 3 means index 2; with two documents listed, 2 is out of range and the title and buttons
  // stay as they are.
  const auto index = static_cast<size_t>(docsBrowseView_->tag() - 1);
  if (index >= thumbnailDocArray_.size()) return false;
  const CAntThumbnail& document = *thumbnailDocArray_[index];
  if (const auto& title = docsBrowseView_->title()) title->setText(document.name());
  if (auto delegate = docInfoDelegate_.lock()) delegate->TBUIDocBrowseDocInfo(document.name());
  if (const auto& docButton = docsBrowseView_->docButton()) docButton->setHidden(false);
  // At page level deletion is offered to the presenter alone, and just for whiteboards.
  const bool mayDelete = confModule_->isSelfPresenter() && document.moduleType() == kAntModuleWhiteboard;
  showDelButton(mayDelete);
  reportDelDocsEnable(mayDelete);
  reportDocOrPage(TBUIDocBrowseDelegate::kShowsPages);
  return true;
}

void TBUIDocBrowseModuleKitImpl::reloadDocumentList() {
  loadDocItems();
  const std::string title = ZAVudeRIVBundleText("doc_title_browse_list");
  if (const auto& label = docsBrowseView_->title()) label->setText(title);
  if (auto delegate = docInfoDelegate_.lock()) delegate->TBUIDocBrowseDocInfo(title);
  if (const auto& docButton = docsBrowseView_->docButton()) docButton->setHidden(true);
  const bool presenter = confModule_ && confModule_->isSelfPresenter();
  if (presenter) showDelButton(true);
  reportDelDocsEnable(presenter);
  // At this level the selected index counts documents; at page level it counts pages. It must
  // therefore be set again whenever the level changes.
  docsBrowseView_->setSelectedIndex(p_selectedDocIndex());
  reportDocOrPage(TBUIDocBrowseDelegate::kShowsDocuments);
}

void TBUIDocBrowseModuleKitImpl::showDelButton(bool show) {
  if (const auto& delButton = docsBrowseView_ ? docsBrowseView_->delButton() : nullptr) delButton->setHidden(!show);
}

// Null for an index outside the current level's list, so callers check before use.
std::shared_ptr<CAntThumbnail> TBUIDocBrowseModuleKitImpl::itemAt(long index) const {
  const auto& items = showsPages() ? thumbnailPageArray_ : thumbnailDocArray_;
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : nullptr;
}

long TBUIDocBrowseModuleKitImpl::collectionView_numberOfItemsInSection(oskit::ui::UICollectionView&, long) {
  return static_cast<long>(showsPages() ? thumbnailPageArray_.size() : thumbnailDocArray_.size());
}

std::shared_ptr<oskit::ui::UICollectionViewCell> TBUIDocBrowseModuleKitImpl::collectionView_cellForItemAtIndexPath(
    oskit::ui::UICollectionView& view, NSIndexPath indexPath) {
  auto cell = std::static_pointer_cast<BrowseCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier_forIndexPath(kCellIdentifier, indexPath));
  const auto item = itemAt(indexPath.item());
  if (!item) return cell;
  bool deletable = false;
  // In delete mode the page level offers whiteboard pages, while the list offers everything but
  // app shares and the video scanner.
  if (isDeleted_) {
    deletable = showsPages() ? item->moduleType() == kAntModuleWhiteboard
                             : item->moduleType() != kAntModuleAppShare && item->moduleType() != kAntModuleVideoScanner;
  }
  cell->deleteButton()->setHidden(!deletable);
  // Cells are reused; without this a cell prepared twice would run the delete handler twice for
  // one tap.
  cell->deleteButton()->removeAllTargets();
  cell->deleteButton()->addTarget_action_forControlEvents(
      shared_from_this(), &TBUIDocBrowseModuleKitImpl::p_deleteDocOrPage, oskit::ui::UIControlEventTouchUpInside);
  cell->configCellWithDataModel(item);
  const bool selected = indexPath.item() == docsBrowseView_->selectedIndex();
  cell->setIsSelected(selected);
  // The delegate styles the cell after its content is set, but before frameCell, which therefore
  // has the last word on the border width.
  if (auto delegate = docBrowseCellDelegate_.lock()) delegate->TBUIDocBrowseCellDelegate_setCellStyle(*cell);
  frameCell(*cell, selected || isDeleted_);
  return cell;
}

void TBUIDocBrowseModuleKitImpl::frameCell(BrowseCollectionViewCell& cell, bool framed) const {
  auto& layer = cell.imgView()->layer();
  // Width 0 hides the border whatever its colour, so the colour is set just for framed cells.
  layer.borderWidth = framed ? kSelectionBorderWidth : 0;
  if (framed) layer.borderColor = selectionBorderColor();
}

void TBUIDocBrowseModuleKitImpl::collectionView_didSelectItemAtIndexPath(oskit::ui::UICollectionView&,
                                                                         NSIndexPath indexPath) {
  // Items are not picked while they are offered for deletion.
  if (isDeleted_ || !docsBrowseView_) return;
  const auto item = itemAt(indexPath.item());
  if (!item) return;
  if (showsPages()) {
    // Brings docinfo_ to the document whose page was picked.
    readDocInfo(docsBrowseView_->tag() - 1, docinfo_);
    confModule_->updateCurShow_docId_page(static_cast<int>(item->moduleType()), static_cast<int>(item->docId()),
                                          static_cast<int>(item->pageId()));
    // Starts the slide-out and returns, so the delegate hears of the closing while the animation
    // is still running.
    p_dismissView();
    reportClosed(TBUIDocBrowseDelegate::kClosedPagePicked);
    return;
  }
  // A pick in the list opens that document: item 0 gives tag 1. The tag must change before
  // p_reloadData, which chooses the level by it.
  docsBrowseView_->setTag(indexPath.item() + 1);
  docsBrowseView_->setSelectedIndex(p_currentPageIndexOfDoc(indexPath.item()));
  // From here nc_docAmountsChanged and nc_pageAmountsChanged compare their ids with this document.
  readDocInfo(indexPath.item(), docinfo_);
  p_reloadData();
  p_scrollToItemAtIndexPath(docsBrowseView_->selectedIndex());
}

void TBUIDocBrowseModuleKitImpl::p_scrollToItemAtIndexPath(int64_t index) {
  // Covers -1, when there is no current page, and an index beyond a list that has shrunk.
  if (index < 0 || !docsBrowseView_ || index >= collectionView_numberOfItemsInSection(*docsBrowseView_, 0)) return;
  docsBrowseView_->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem_inSection(static_cast<long>(index), 0));
}

// Each call flips delete mode, in which a tap on an item no longer picks it.
void TBUIDocBrowseModuleKitImpl::delDocuments() {
  isDeleted_ = !isDeleted_;
  applyDeleteModeToVisibleCells();
  if (docsBrowseView_ && docsBrowseView_->delButton()) docsBrowseView_->delButton()->setSelected(isDeleted_);
}

// Works on the cells on screen without a reload; cells prepared later take their state from
// isDeleted_ in collectionView_cellForItemAtIndexPath.
void TBUIDocBrowseModuleKitImpl::applyDeleteModeToVisibleCells() {
  if (!docsBrowseView_) return;
  for (const auto& visible : docsBrowseView_->visibleCells()) {
    auto& cell = static_cast<BrowseCollectionViewCell&>(*visible);
    cell.deleteButton()->setHidden(!isDeleted_);
    frameCell(cell, isDeleted_ || cell.isSelected());
  }
}

// Unlike delDocuments this does not toggle, so calling it outside delete mode has no effect on the
// mode. The flag is cleared before the cells are updated, because they are drawn from it.
void TBUIDocBrowseModuleKitImpl::leaveDeleteMode() {
  if (docsBrowseView_ && docsBrowseView_->delButton()) docsBrowseView_->delButton()->setSelected(false);
  isDeleted_ = false;
  applyDeleteModeToVisibleCells();
}

// Finds the item by comparing the button's cell with the grid's current cells, so no index is
// stored that a reload could make stale.
void TBUIDocBrowseModuleKitImpl::p_deleteDocOrPage(oskit::ui::UIControl& button) {
  if (!docsBrowseView_) return;
  // The button sits in the cell's content view.
  oskit::ui::UIView* cell = button.superview() ? button.superview()->superview() : nullptr;
  std::shared_ptr<CAntThumbnail> item;
  for (long index = 0; index < docsBrowseView_->numberOfItemsInSection(0); ++index)
    if (docsBrowseView_->cellForItemAtIndexPath(NSIndexPath::indexPathForItem_inSection(index, 0)).get() == cell)
      item = itemAt(index);
  if (item && antBsl_) {
    // A shared document is deleted whole, at either level. A whiteboard loses one page at page
    // level, while in the list the user is asked about deleting all whiteboards.
    if (item->moduleType() == kAntModuleDocShare) {
      antBsl_->DelDocShare(static_cast<uint32_t>(item->docId()));
    } else if (item->moduleType() == kAntModuleWhiteboard && showsPages()) {
      antBsl_->DelWhiteboardPage(static_cast<uint32_t>(item->pageId()));
    } else if (item->moduleType() == kAntModuleWhiteboard) {
      askToDeleteAllWhiteboards();
    }
  }
  p_reloadData();
}

void TBUIDocBrowseModuleKitImpl::askToDeleteAllWhiteboards() {
  using oskit::ui::UIAlertAction;
  using oskit::ui::UIAlertActionStyle;
  auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
      kDeleteAllWhiteboards, std::nullopt, oskit::ui::UIAlertControllerStyle::alert);
  alert->addAction(UIAlertAction::actionWithTitle_style_handler("取消", UIAlertActionStyle::cancel));
  // The alert can stay open longer than the kit, so the handler locks a weak pointer and checks
  // the engine again before deleting.
  std::weak_ptr<TBUIDocBrowseModuleKitImpl> weak = weak_from_this();
  alert->addAction(
      UIAlertAction::actionWithTitle_style_handler("确定", UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        auto kit = weak.lock();
        if (kit && kit->antBsl_) kit->antBsl_->DelAllWhiteboard();
      }));
  // The kit is not a view controller, so it climbs the responder chain to the nearest one to
  // present the alert. If there is none, no question appears and nothing is deleted.
  for (oskit::ui::UIResponder* responder = docsBrowseView_->superview(); responder;
       responder = responder->nextResponder()) {
    if (auto* controller = dynamic_cast<oskit::ui::UIViewController*>(responder)) {
      controller->presentViewController_animated_completion(alert, true, {});
      return;
    }
  }
}

void TBUIDocBrowseModuleKitImpl::p_dismissView() {
  // Observation ends before the animation starts, so a later notification cannot dismiss the grid
  // a second time.
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  auto grid = docsBrowseView_;
  if (!grid) return;
  // Moving down by the parent's height clears it: with a parent and grid 600 high at y 0, the
  // centre goes from 300 to 900.
  const double drop = grid->superview() ? grid->superview()->frame().size.height : 0;
  std::weak_ptr<TBUIDocBrowseModuleKitImpl> weak = weak_from_this();
  // Both closures hold the grid, which keeps it alive to the end even if unInitModule resets the
  // member meanwhile.
  oskit::ui::UIView::animateWithDuration_animations_completion(
      kDismissSeconds,
      [grid, drop] {
        const auto frame = grid->frame();
        grid->setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 + drop});
      },
      [grid, weak](bool) {
        grid->removeFromSuperview();
        grid->setHidden(true);
        // The kit may have built another grid during the animation; the comparison keeps that one
        // from being dropped.
        if (auto kit = weak.lock(); kit && kit->docsBrowseView_ == grid) kit->docsBrowseView_.reset();
      });
}

void TBUIDocBrowseModuleKitImpl::nc_docAmountsChanged(const oskit::Notification& notification) {
  // Rearms the document list: the next background and the next page notification may each reload
  // it once.
  firstLoadBg_ = true;
  firstLoadPage_ = true;
  if (!docsBrowseView_) return;
  if (showsPages()) {
    const Json::Value& info = notification.userInfo;
    const int updateType = info["dic_key_updateType"].asInt();
    // At page level type 1 changes nothing on show. Type 2 closes the browser if it names the
    // document in docinfo_ and is otherwise ignored; other types reload.
    if (updateType == 1) return;
    if (updateType == 2) {
      if (info["dic_key_module"].asInt() == docinfo_.nModuleType && info["dic_key_docid"].asInt() == docinfo_.nDocId) {
        p_dismissView();
        reportClosed(TBUIDocBrowseDelegate::kClosedDocumentGone);
      }
      return;
    }
    p_reloadData();
    return;
  }
  // The list stays open while a document remains; with none left, or without an engine, the
  // browser closes.
  if (antBsl_ && antBsl_->GetDocCount() > 0) {
    p_reloadData();
  } else {
    p_dismissView();
    reportClosed(TBUIDocBrowseDelegate::kClosedDocumentGone);
  }
}

void TBUIDocBrowseModuleKitImpl::nc_bgPicAmountsChanged() {
  if (!docsBrowseView_) return;
  if (showsPages()) return p_reloadData();
  // In the document list, notifications after the first are skipped until nc_docAmountsChanged
  // rearms the flag, which avoids a reload for each picture.
  if (!firstLoadBg_) return;
  p_reloadData();
  firstLoadBg_ = false;
}

void TBUIDocBrowseModuleKitImpl::nc_pageAmountsChanged(const oskit::Notification& notification) {
  if (!docsBrowseView_) return;
  if (!showsPages()) {
    if (!firstLoadPage_) return;
    p_reloadData();
    firstLoadPage_ = false;
    return;
  }
  const Json::Value& info = notification.userInfo;
  const int module = info["dic_key_module"].asInt();
  // At page level just the whiteboard now open matters; page changes of other documents are
  // ignored.
  if (module != docinfo_.nModuleType || module != kAntModuleWhiteboard ||
      info["dic_key_docid"].asInt() != docinfo_.nDocId)
    return;
  std::weak_ptr<TBUIDocBrowseModuleKitImpl> weak = weak_from_this();
  // Delayed, and registered under this kit, so that unInitModule and the destructor can cancel it.
  oskit::MainQueue::performAfter(this, "p_reloadData", kWhiteboardReloadDelayMillis, [weak] {
    if (auto kit = weak.lock()) kit->p_reloadData();
  });
}

void TBUIDocBrowseModuleKitImpl::nc_presenterChanged() {
  if (!docsBrowseView_ || !confModule_) return;
  if (!confModule_->isSelfPresenter()) {
    showDelButton(false);
    reportDelDocsEnable(false);
    // Losing the presenter role also ends a deletion in progress, so no cell keeps its delete
    // button.
    leaveDeleteMode();
    return;
  }
  if (!showsPages()) {
    showDelButton(true);
    reportDelDocsEnable(true);
    return;
  }
  // At page level the right to delete depends on the document's type, so its record is read again
  // before deciding.
  readDocInfo(docsBrowseView_->tag() - 1, docinfo_);
  const bool whiteboard = docinfo_.nModuleType == kAntModuleWhiteboard;
  showDelButton(whiteboard);
  reportDelDocsEnable(whiteboard);
}

// This and the two reports below lock the delegate for the length of the call; if it is gone the
// report is dropped.
void TBUIDocBrowseModuleKitImpl::reportDelDocsEnable(bool enable) {
  if (auto delegate = docBrowseDeleagte_.lock()) delegate->TBUIDocBrowseDelegate_DelDocsEnable(enable);
}

void TBUIDocBrowseModuleKitImpl::reportDocOrPage(uint64_t which) {
  if (auto delegate = docBrowseDeleagte_.lock()) delegate->TBUIDocBrowseDelegate_DocOrPage(which);
}

void TBUIDocBrowseModuleKitImpl::reportClosed(uint64_t reason) {
  if (auto delegate = docBrowseDeleagte_.lock()) delegate->TBUIDocBrowseDelegate_closeDocByReason(reason);
}
