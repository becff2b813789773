/*
 * Declares a view that is both the screen and the receiver of the kit's three delegate interfaces.
 * Create it with init, set the delegate, then call showDocBrowseViewWithParent, which makes the
 * bar and registers the view with the kit. The bar's parts are null until then, and the callbacks
 * test for that.
 */
#pragma once
// The full-screen document browser: a navigation bar (close, delete, back to the list) above the
// document-browse kit's thumbnail grid. It keeps no document data: it follows the kit's callbacks
// and hands the user's presses to the kit.
#include <cstdint>
#include <memory>
#include <string>

#include "DEVoviVIRER/src/conf/ui/docBrowse/closeDocBrowseViewButtonClickDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseCellDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDocInfoDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

class DocBrowseView : public oskit::ui::UIView,
                      public TBUIDocBrowseDocInfoDelegate,
                      public TBUIDocBrowseDelegate,
                      public TBUIDocBrowseCellDelegate {
  OSKIT_CLASS(DocBrowseView, oskit::ui::UIView)

 public:
  // Equals the height of the bar buttons, so they fill the bar from top to bottom.
  static constexpr double kNavigationBarHeight = 44;
  static constexpr double kShowSeconds = 0.3;
  static constexpr double kCloseSeconds = 0.5;

  // Gives the shared ownership that shared_from_this needs in the button targets, the animations
  // and the kit delegates.
  static std::shared_ptr<DocBrowseView> init();
  ~DocBrowseView() override;

  // The parent must not be null: its size sets the layout, which is computed once here.
  void showDocBrowseViewWithParent(const std::shared_ptr<oskit::ui::UIView>& parent);

  std::shared_ptr<closeDocBrowseViewButtonClickDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<closeDocBrowseViewButtonClickDelegate> delegate) { delegate_ = std::move(delegate); }

  // Tells whether the delete mode is on, not whether something has been deleted.
  bool isDeleted() const { return isDeleted_; }
  // Null before the view is shown and again once it has closed, like the title label.
  const std::shared_ptr<oskit::ui::UIView>& navigationBar() const { return navgationBarView_; }
  const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return docTitle_; }
  // The three buttons stay held after the bar is released, so a non-null button does not mean that
  // it is on screen.
  const std::shared_ptr<oskit::ui::UIButton>& docButton() const { return docButton_; }
  const std::shared_ptr<oskit::ui::UIButton>& delButton() const { return delButton_; }
  const std::shared_ptr<oskit::ui::UIButton>& closeButton() const { return colseDocButton_; }

  void TBUIDocBrowseDocInfo(const std::string& title) override;
  void TBUIDocBrowseDelegate_DelDocsEnable(bool enable) override;
  void TBUIDocBrowseDelegate_DocOrPage(uint64_t which) override;
  void TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason) override;
  // Deliberately empty body: cells keep the style they already have.
  void TBUIDocBrowseCellDelegate_setCellStyle(BrowseCollectionViewCell& cell) override {}

 private:
  DocBrowseView() = default;

  std::shared_ptr<oskit::ui::UIButton> makeBarButton(const std::string& picture, oskit::ui::CGRect frame,
                                                     void (DocBrowseView::*action)());
  void goToDoc();
  void delDoc();
  // Animated close for the user's press; the kit's own close goes through
  // TBUIDocBrowseDelegate_closeDocByReason.
  void closeDoc();
  void releaseBar();
  void tellClosed();

  std::shared_ptr<oskit::ui::UIView> navgationBarView_;
  std::shared_ptr<oskit::ui::UILabel> docTitle_;
  std::shared_ptr<oskit::ui::UIButton> docButton_;
  std::shared_ptr<oskit::ui::UIButton> delButton_;
  std::shared_ptr<oskit::ui::UIButton> colseDocButton_;
  // Kept equal to the delete button's selected state; both change together.
  bool isDeleted_ = false;
  // Weak, because the owner holds this view and a strong reference back would keep both alive.
  std::weak_ptr<closeDocBrowseViewButtonClickDelegate> delegate_;
};
