#pragma once
// The annotation module kit of the conference SDK, where the three roads of annotation meet:
// strokes drawn on the annotation view go to the engine through the conference context, engine
// events go to the delegate, the app-wide notifications and the annotation context, and toolbar
// taps set the drawing mode. It owns the annotation view, the annotation context, the toolbar
// and document-browser kits and the four feature kits.
//
// Engine events may come on the conference's polling thread; they are handled on the main
// thread, where the views and the notifications' observers live, with copies of what they carry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/module/ConfAntContext.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntToolbarMenuItemsClick.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBAntDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIASModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDSModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoScanerKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"

class AnnotationDelegate;

class TBUIAntModuleKitImpl : public TBAntDelegate,
                             public AntToolbarMenuItemsClick,
                             public gestureDelegate,
                             public SDBoardDelegate,
                             public std::enable_shared_from_this<TBUIAntModuleKitImpl> {
 public:
  // Opaque red: red, green, blue, then the opacity in percent, from the low byte up.
  static constexpr uint32_t kDefaultPenColor = 0x640000FF;
  static constexpr double kDefaultPenWidth = 2.0;
  static constexpr int64_t kPartialHidingDelayMillis = 500;
  // The sync flag of a record that only moves the visible rectangle.
  static constexpr int32_t kViewOnlySyncFlag = 0xFFFD;

  // The context is not kept alive by the kit and must outlive it.
  static std::shared_ptr<TBUIAntModuleKitImpl> initWithConfModule(ConferenceContext* context);
  ~TBUIAntModuleKitImpl() override;

  void initModule();
  void unInitModule();

  void setAnnotationViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  // Takes the view from the parent another kit gave it and hangs it under this one.
  void moveAnnotationViewToParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<ShareDataContainer> annotationView() const { return shareDataContainer_; }
  void setDocsBrowseParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<BrowseCollectionView> docsBrowseView() const { return confUIDocsModule_->docsBrowseView(); }
  int64_t addNewWhiteBoardPage();
  int64_t sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height);
  int64_t isSuperMaxDocumentAmount();

  const std::shared_ptr<TBUIDocBrowseModuleKitImpl>& docUIModuleKit() const { return confUIDocsModule_; }
  TBUIWBModuleKitImpl& wbUIModuleKit() { return *wbUIMouduleImpl_; }
  TBUIDSModuleKitImpl& dsUIModuleKit() { return *dsUIMouduleImpl_; }
  TBUIASModuleKitImpl& asUIModuleKit() { return *asUIMouduleImpl_; }
  TBUIVideoScanerKitImpl& videoScanerUIModuleKit() { return *videoScanerUIMouduleImpl_; }
  const std::shared_ptr<TBUIAntToolbarModuleKitImpl>& antToolbarUIModuleKit() const { return antToolbarModuleImpl_; }
  ConfAntContext& confAntContext() { return *confAntContext_; }

  // The whiteboard is the shown module, and the whiteboard page shown last.
  bool isWhiteBoard() const { return bWhiteBoard_; }
  int64_t wbDocId() const { return wbDocId_; }
  int64_t wbPageId() const { return wbPageId_; }

  bool isAsAntStatus() const { return confAntContext_->antStatus(); }
  void setAntPermisson(bool hasPermission);
  void setHandwriting(bool on);
  bool handwriting() const { return bHandwriting_; }
  void addVideoView(const std::shared_ptr<oskit::ui::UIView>& view);
  void removeVideoView(const std::shared_ptr<oskit::ui::UIView>& view);
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  std::shared_ptr<TBUIAntModuleKitDelegate> annotateDelegate() const { return annotateDelegate_.lock(); }
  void setAnnotateDelegate(std::weak_ptr<TBUIAntModuleKitDelegate> delegate) {
    annotateDelegate_ = std::move(delegate);
  }
  uint32_t antPenColor() const { return antPenColor_; }
  void setAntPenColor(uint32_t color) { antPenColor_ = color; }
  double antPenWidth() const { return antPenWidth_; }
  void setAntPenWidth(double width) { antPenWidth_ = width; }

  // Engine events.
  void TbAntSink_OnAntDocAdd_DocId(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntDocDel_DocId(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntPageAdd_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageDel_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageClearscreen_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                    const CAntObjPdu* stroke) override;
  void TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                       const CAntObjPdu* stroke) override;
  void TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                    const CAntObjPdu* stroke) override;
  void TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(const TBANTLIB_BGPICINFO& picture, const char* data,
                                                     uint32_t length, const char* path) override;
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAsAntStatusChanged(bool annotating) override;
  void TbAntSink_OnAsAntASContentPartialHiding() override;
  // Called by the conference module kit after it has told the video kit.
  void TbAntSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo);

  // Toolbar.
  void AntToolbarClick_MenuItemsClick(oskit::ui::UIButton& button) override;
  void AntToolbarClick_PenSetColor_Width(const oskit::ui::UIColor& color, double width) override;

  // Gestures on the annotation view.
  void pageNext() override;
  void pagePrevious() override;
  bool isDocChanged() override { return bDocChanged_; }
  bool respondsToChangeToolBarState() const override { return true; }
  void changeToolBarState(bool twoFingers) override;

  void boardContentRectChanged(ShareDataBoardView& board) override;

 private:
  explicit TBUIAntModuleKitImpl(ConferenceContext* context);

  AnnotationDelegate* drawingDelegate() const;
  TBShareDataView* currentView() const;
  TBSYNCINFO mySyncInfo() const;
  void outputStroke(CAntObjPdu& stroke);
  int p_annotationBarStatusChange_DocChanged(bool applicationShare, bool docChanged);
  void onPenClick(oskit::ui::UIButton& button);
  void onEraserClick(oskit::ui::UIButton& button);
  void onArrowClick(oskit::ui::UIButton& button);
  // Runs the work now on the main thread, else queues it there for as long as the kit lives.
  void onMainThread(std::function<void(TBUIAntModuleKitImpl&)> work);
  void tellDocChanges();
  void postAmounts(const char* name, int32_t module, int32_t docId, const int32_t* pageId, int updateType);

  std::unique_ptr<TBUIWBModuleKitImpl> wbUIMouduleImpl_;
  std::unique_ptr<TBUIDSModuleKitImpl> dsUIMouduleImpl_;
  std::unique_ptr<TBUIASModuleKitImpl> asUIMouduleImpl_;
  std::unique_ptr<TBUIVideoScanerKitImpl> videoScanerUIMouduleImpl_;
  std::shared_ptr<TBUIAntToolbarModuleKitImpl> antToolbarModuleImpl_;
  int brushType_ = 0;
  std::unique_ptr<ConfAntContext> confAntContext_;
  ConferenceContext* confModule_;
  bool bDocChanged_ = false;
  bool bHasAntPermission_ = false;
  bool bHandwriting_ = false;
  bool bWhiteBoard_ = false;
  std::shared_ptr<TBUIDocBrowseModuleKitImpl> confUIDocsModule_;
  std::shared_ptr<ShareDataContainer> shareDataContainer_;
  int64_t wbDocId_ = 0;
  int64_t wbPageId_ = 0;
  uint32_t antPenColor_ = 0;
  std::weak_ptr<TBUIAntModuleKitDelegate> annotateDelegate_;
  double antPenWidth_ = 0;
};
