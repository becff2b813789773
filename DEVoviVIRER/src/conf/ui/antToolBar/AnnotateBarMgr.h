#pragma once
// The annotation toolbar its owner talks to: builds the kit's tool strip, the pen palette and the
// more view, lays them out at the right edge of the shared view and follows the kit's toolbar
// status. Palette picks become the kit's colour and width codes.
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotationBarDelegate.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotationToolbar.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/TBSegmentedPicker.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/TouchEventDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarDelegate.h"
#include "oskit/ui/UIColor.h"

class AnnotateBarMgr : public TBSegmentedPickerDelegate,
                       public TBUIAntToolbarDelegate,
                       public TouchEventDelegate,
                       public std::enable_shared_from_this<AnnotateBarMgr> {
 public:
  // Kit codes: colours 1 red ... 5 black, widths 1 (2 points) and 2 (6 points).
  static constexpr size_t kColorCount = 5;
  static constexpr size_t kWidthCount = 2;
  // Toolbar statuses of the kit.
  static constexpr uint64_t kStatusShow = 1;
  static constexpr uint64_t kStatusHide = 2;

  static std::shared_ptr<AnnotateBarMgr> init();
  // Draws one cell of a palette picker: a colour swatch, or a line of the width of that index.
  static void drawPaletteCell(TBSegmentedPicker& picker, oskit::ui::CGContext& context, size_t index,
                              bool colourPicker);
  ~AnnotateBarMgr() override;

  void createAntToolBar();
  void setAntToolBarWithParent(const std::shared_ptr<oskit::ui::UIView>& parent);
  void layoutViews();
  void bringAnnotationToFront();
  std::shared_ptr<AnnotationToolbar> annotateToolbar() const { return annotationTool_; }
  void setHiddenMoreView();
  void setHiddenpaletteView();

  std::shared_ptr<AnnotationBarDelegate> annotationBarDelegate() const { return annotationBarDelegate_.lock(); }
  void setAnnotationBarDelegate(std::weak_ptr<AnnotationBarDelegate> delegate) {
    annotationBarDelegate_ = std::move(delegate);
  }

  const std::shared_ptr<oskit::ui::UIView>& paletteView() const { return paletteView_; }
  const std::shared_ptr<oskit::ui::UIView>& moreView() const { return moreView_; }
  const std::shared_ptr<TBSegmentedPicker>& colorPicker() const { return colorPicker_; }
  const std::shared_ptr<TBSegmentedPicker>& widthPicker() const { return widthPicker_; }

  void TBUIAntToolbar_ItemClick(oskit::ui::UIButton& button) override;
  void TBUIAntToolbar_ToolbarStatus(uint64_t status) override;
  void pushAnnotationTool() override;
  void picker_drawInContext_atIndex(TBSegmentedPicker& picker, oskit::ui::CGContext& context, size_t index) override;
  void picker_pickedIndex(TBSegmentedPicker& picker, size_t index) override;

 private:
  AnnotateBarMgr();

  std::shared_ptr<oskit::ui::UIView> p_moreMenuFrame(oskit::ui::CGRect frame);
  void makePalette();
  void togglePalette();
  void toggleMoreView();

  std::weak_ptr<oskit::ui::UIView> parentView_;
  std::shared_ptr<oskit::ui::UIView> paletteView_;
  std::shared_ptr<oskit::ui::UIButton> cleanScreenButton_;
  std::shared_ptr<oskit::ui::UIButton> arrowButton_;
  std::shared_ptr<oskit::ui::UIView> moreView_;
  std::shared_ptr<TBSegmentedPicker> colorPicker_;
  std::shared_ptr<TBSegmentedPicker> widthPicker_;
  std::shared_ptr<AnnotationToolbar> annotationTool_;
  std::weak_ptr<AnnotationBarDelegate> annotationBarDelegate_;
};
