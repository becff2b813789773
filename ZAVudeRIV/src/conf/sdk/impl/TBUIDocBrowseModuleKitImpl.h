#pragma once
// The document browser kit: a grid of thumbnails of every shared content of the meeting, or of
// the pages of one. Picking a page shows it to everybody; the presenter deletes whiteboard pages,
// all whiteboards or a shared document. The grid follows the annotation module kit's amount
// notifications and the presenter notification while it is open.
//
// The grid's tag is the mode: 0 the document list, n >= 1 the pages of the engine's document of
// index n - 1.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_DOCINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionView.h"
#include "ZAVudeRIV/src/conf/core/ant/view/CAntThumbnail.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseCellDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDocInfoDelegate.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UICollectionView.h"

class CTBAntBusiness;

class TBUIDocBrowseModuleKitImpl : public oskit::ui::UICollectionViewDataSource,
                                   public oskit::ui::UICollectionViewDelegate,
                                   public ClickEventDelegate,
                                   public std::enable_shared_from_this<TBUIDocBrowseModuleKitImpl> {
 public:
  static constexpr double kDismissSeconds = 0.5;
  static constexpr int64_t kWhiteboardReloadDelayMillis = 200;
  static constexpr double kSelectionBorderWidth = 4;
  static const oskit::ui::UIColor& selectionBorderColor();

  // The context is not kept alive by the kit and must outlive it.
  static std::shared_ptr<TBUIDocBrowseModuleKitImpl> initWithConfModule(ConferenceContext* context);
  ~TBUIDocBrowseModuleKitImpl() override;

  void setDocsBrowseParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<BrowseCollectionView> docsBrowseView() const { return docsBrowseView_; }
  void showAllDocuments();
  void showCurrentDocumentPages();
  void delDocuments();
  void unInitModule();

  bool isDeleteMode() const { return isDeleted_; }
  const std::vector<std::shared_ptr<CAntThumbnail>>& thumbnailDocArray() const { return thumbnailDocArray_; }
  const std::vector<std::shared_ptr<CAntThumbnail>>& thumbnailPageArray() const { return thumbnailPageArray_; }

  void setDocBrowseDelegate(std::weak_ptr<TBUIDocBrowseDelegate> delegate) { docBrowseDeleagte_ = std::move(delegate); }
  void setDocInfoDelegate(std::weak_ptr<TBUIDocBrowseDocInfoDelegate> delegate) {
    docInfoDelegate_ = std::move(delegate);
  }
  void setDocBrowseCellDelegate(std::weak_ptr<TBUIDocBrowseCellDelegate> delegate) {
    docBrowseCellDelegate_ = std::move(delegate);
  }

  long collectionView_numberOfItemsInSection(oskit::ui::UICollectionView& view, long section) override;
  std::shared_ptr<oskit::ui::UICollectionViewCell> collectionView_cellForItemAtIndexPath(
      oskit::ui::UICollectionView& view, oskit::ui::NSIndexPath indexPath) override;
  void collectionView_didSelectItemAtIndexPath(oskit::ui::UICollectionView& view,
                                               oskit::ui::NSIndexPath indexPath) override;

 private:
  explicit TBUIDocBrowseModuleKitImpl(ConferenceContext* context) : confModule_(context) {}

  bool showsPages() const { return docsBrowseView_ && docsBrowseView_->tag() >= 1; }
  void makeGrid(const std::shared_ptr<oskit::ui::UIView>& parent);
  void observeAmounts();
  void p_reloadData();
  // False when the page list's document is not in the document list.
  bool reloadPageList();
  void reloadDocumentList();
  void showDelButton(bool show);
  int64_t p_selectedDocIndex();
  int64_t p_currentPageIndexOfDoc(int64_t index);
  bool readDocInfo(int64_t index, TBANTLIB_DOCINFO& info) const;
  void loadPageItems();
  void loadDocItems();
  std::shared_ptr<CAntThumbnail> itemAt(long index) const;
  void p_scrollToItemAtIndexPath(int64_t index);
  void frameCell(BrowseCollectionViewCell& cell, bool framed) const;
  void applyDeleteModeToVisibleCells();
  void leaveDeleteMode();
  void p_deleteDocOrPage(oskit::ui::UIControl& button);
  void askToDeleteAllWhiteboards();
  void p_dismissView();
  void nc_docAmountsChanged(const oskit::Notification& notification);
  void nc_bgPicAmountsChanged();
  void nc_pageAmountsChanged(const oskit::Notification& notification);
  void nc_presenterChanged();
  void reportDelDocsEnable(bool enable);
  void reportDocOrPage(uint64_t which);
  void reportClosed(uint64_t reason);

  TBANTLIB_DOCINFO docinfo_;
  ConferenceContext* confModule_;
  std::shared_ptr<BrowseCollectionView> docsBrowseView_;
  bool isDeleted_ = false;
  bool firstLoadBg_ = false;
  bool firstLoadPage_ = false;
  std::weak_ptr<TBUIDocBrowseDocInfoDelegate> docInfoDelegate_;
  std::weak_ptr<TBUIDocBrowseDelegate> docBrowseDeleagte_;
  std::weak_ptr<TBUIDocBrowseCellDelegate> docBrowseCellDelegate_;
  CTBAntBusiness* antBsl_ = nullptr;
  std::vector<std::shared_ptr<CAntThumbnail>> thumbnailPageArray_;
  std::vector<std::shared_ptr<CAntThumbnail>> thumbnailDocArray_;
};
