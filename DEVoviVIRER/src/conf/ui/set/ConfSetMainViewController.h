/*
 * Declares the panel controller, which is data source and delegate of its own table and owns the
 * two buttons and the two pages it can push. The enums tie the parts together: MainRow numbers the
 * rows of section 0, and ButtonTag lets one handler serve both buttons. The invite mode can be set
 * at any time; it is kept in a flag and reaches the button and the information page from there.
 * The delegate that receives the button taps is not owned.
 */
#pragma once
// The conference screen's right panel: the settings kit's rows, entries to the meeting
// information and participant pages, and the leave and (on request) invite buttons.
#include <memory>

#include "DEVoviVIRER/src/conf/ui/set/ConfSetConfInfoTableViewController.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetConfUserListViewController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UIViewController.h"

class ISetDelegate;

class ConfSetMainViewController : public oskit::ui::UIViewController,
                                  public oskit::ui::UITableViewDataSource,
                                  public oskit::ui::UITableViewDelegate {
  OSKIT_CLASS(ConfSetMainViewController, oskit::ui::UIViewController)

 public:
  // Neither value is 0, so a control whose tag is 0 triggers neither action in buttonPressed.
  enum ButtonTag : long { kExitButtonTag = 1, kInviteButtonTag = 2 };
  // These values index kEntryRows in the source file, so the two must keep the same order. Only
  // the last two rows react to a tap.
  enum MainRow : long { kSettingsRowTop = 0, kSettingsRowBottom = 1, kInfoRow = 2, kUserListRow = 3 };
  static constexpr oskit::ui::CGFloat kRowHeight = 44;
  // Has to hold both buttons, the lower of which ends at 143.
  static constexpr oskit::ui::CGFloat kButtonRowHeight = 160;

  ConfSetMainViewController();
  static std::shared_ptr<ConfSetMainViewController> create();

  // Works before and after the view is loaded, and also decides the flag of the information page.
  void setShowPopViewMode(bool show);
  bool showPopViewMode() const { return bShowPopView_; }
  void cleanObserver();
  bool isObserving() const { return observing_; }
  void buttonPressed(oskit::ui::UIControl* sender);
  void cancel();

  // A plain pointer: whoever sets it must clear it before the delegate is destroyed, since a
  // button tap would still call through it.
  void setDelegate(ISetDelegate* delegate) { delegate_ = delegate; }
  ISetDelegate* delegate() const { return delegate_; }

  const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
  const std::shared_ptr<oskit::ui::UIButton>& exitButton() const { return exitButton_; }
  const std::shared_ptr<oskit::ui::UIButton>& popButton() const { return popButton_; }
  const std::shared_ptr<ConfSetConfUserListViewController>& userListVC() const { return userListVC_; }
  const std::shared_ptr<ConfSetConfInfoTableViewController>& infoVC() const { return infoVC_; }

  void loadView() override;
  void viewDidLoad() override;
  bool shouldAutorotate() const override { return false; }
  unsigned long supportedInterfaceOrientations() const override {
    return oskit::ui::UIInterfaceOrientationMaskAllButUpsideDown;
  }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
  bool prefersStatusBarHidden() const override { return true; }

  // Section 0 holds the entry rows, section 1 the single button row.
  long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override { return 2; }
  long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                              oskit::ui::NSIndexPath indexPath) override;
  oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                       oskit::ui::NSIndexPath indexPath) override;
  void tableView_willDisplayCell_forRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::UITableViewCell& cell,
                                                   oskit::ui::NSIndexPath indexPath) override;
  void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

 private:
  std::shared_ptr<oskit::ui::UIButton> makePanelButton(const std::string& titleKey, long tag);
  void decorateEntryRow(oskit::ui::UITableViewCell& cell, long row, oskit::ui::CGSize size);
  void placeButtons(oskit::ui::UITableViewCell& cell, oskit::ui::CGSize size);
  void placeSettingsKitView();
  void placeRosterKitView();
  // The participant page's size once the stack shows it.
  oskit::ui::CGSize userListPageSize();
  void pushInfoPage(const std::string& title);
  void pushUserListPage(const std::string& title);

  // Null until loadView has run; the two buttons below stay null until viewDidLoad.
  std::shared_ptr<oskit::ui::UITableView> tableView_;
  std::shared_ptr<oskit::ui::UIButton> exitButton_;
  std::shared_ptr<oskit::ui::UIButton> popButton_;
  bool bShowPopView_ = false;
  // Starts out true and is only ever lowered, by cleanObserver.
  bool observing_ = true;
  // Created in the constructor and reused for every push, so whatever is added to a page stays
  // there until removed.
  std::shared_ptr<ConfSetConfUserListViewController> userListVC_;
  std::shared_ptr<ConfSetConfInfoTableViewController> infoVC_;
  ISetDelegate* delegate_ = nullptr;
};
