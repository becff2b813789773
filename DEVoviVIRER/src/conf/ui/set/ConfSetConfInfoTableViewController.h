/*
 * Declares a landscape page whose table shows one tall row instead of a row per item, with the
 * name labels, value labels, picture and lines kept as members of the page. The page acts as data
 * source and delegate of its own table. rowTexts is static and takes the JSON directly, so the
 * texts can be worked out without a loaded page. The settings panel sets the invitation flag and
 * the title from outside, then pushes the page.
 */
#pragma once
// The meeting information page of the settings panel: topic, number, start date and time, and
// the password row while invitations are shown.
#include <array>
#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UIViewController.h"

class ConfSetConfInfoTableViewController : public oskit::ui::UIViewController,
                                           public oskit::ui::UITableViewDataSource,
                                           public oskit::ui::UITableViewDelegate {
  OSKIT_CLASS(ConfSetConfInfoTableViewController, oskit::ui::UIViewController)

 public:
  static constexpr oskit::ui::CGFloat kCellHeight = 280;
  // Counts the name and value pairs, not the table's rows, of which there is one. Both label
  // arrays and the result of rowTexts have this size, so one index is valid in all three.
  static constexpr size_t kRowCount = 5;

  ConfSetConfInfoTableViewController() = default;

  bool isShowInvited() const { return isShowInvited_; }
  // Stores the flag and touches no view, so it works before the page is loaded. The settings panel
  // calls it from setShowPopViewMode.
  void setIsShowInvited(bool show) { isShowInvited_ = show; }
  void selectLeftAction();

  // The name and value shown in each row, from the meeting information (local time zone).
  static std::array<std::pair<std::string, std::string>, kRowCount> rowTexts(const std::string& meetingInfoJson);

  const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
  const std::array<std::shared_ptr<oskit::ui::UILabel>, kRowCount>& nameLabels() const { return nameLabels_; }
  const std::array<std::shared_ptr<oskit::ui::UILabel>, kRowCount>& valueLabels() const { return valueLabels_; }
  const std::shared_ptr<oskit::ui::UIImageView>& confinoimage() const { return confinoimage_; }

  void loadView() override;
  void viewDidLoad() override;
  bool shouldAutorotate() const override { return false; }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
  oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override {
    return oskit::ui::UIStatusBarStyle::lightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }

  // Answers one for any section; each further row would take another 280 points.
  long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override { return 1; }
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                              oskit::ui::NSIndexPath indexPath) override;
  oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                       oskit::ui::NSIndexPath indexPath) override {
    return kCellHeight;
  }
  void tableView_willDisplayCell_forRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::UITableViewCell& cell,
                                                   oskit::ui::NSIndexPath indexPath) override;

 private:
  void buildInfoCell();
  void fillInfoCell();

  // The pointers below start out null, so the accessors give something usable only after the
  // page's views have been built.
  std::shared_ptr<oskit::ui::UITableView> tableView_;
  std::shared_ptr<oskit::ui::UITableViewCell> confSetConfinfoCell_;
  std::shared_ptr<oskit::ui::UIImageView> confinoimage_;
  std::array<std::shared_ptr<oskit::ui::UILabel>, kRowCount> nameLabels_;
  std::array<std::shared_ptr<oskit::ui::UILabel>, kRowCount> valueLabels_;
  std::array<std::shared_ptr<oskit::ui::UIView>, 4> lines_;
  bool isShowInvited_ = false;
};
