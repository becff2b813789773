#pragma once
// The settings list: one row chooses the own camera quality, the other whether the local user
// follows the presenter. Enabled states follow the roles, the synchronisation and the camera.
#include <memory>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UISegmentedControl.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableView.h"

class ConfSetModule;

class ConfSetTableView : public oskit::ui::UITableView,
                         public oskit::ui::UITableViewDataSource,
                         public oskit::ui::UITableViewDelegate {
  OSKIT_CLASS(ConfSetTableView, UITableView)

 public:
  static constexpr oskit::ui::CGFloat kRowHeight = 44;
  enum Row : long { kQualityRow = 0, kSyncRow = 1 };

  // The module is not kept alive by the list: a list the app still holds after the kit has gone
  // shows and changes nothing.
  static std::shared_ptr<ConfSetTableView> initWithStyle_WithConfSetModule(
      oskit::ui::UITableViewStyle style, const std::shared_ptr<ConfSetModule>& confSetModule);
  ConfSetTableView(oskit::ui::CGRect frame, oskit::ui::UITableViewStyle style,
                   const std::shared_ptr<ConfSetModule>& confSetModule);
  ~ConfSetTableView() override;

  void conferenceSyncTurnOnOff(oskit::ui::UIControl& sender);
  void p_didClickCameraSegmentControlAction(oskit::ui::UIControl& sender);
  void p_syncSwitchSetEnabled();
  void p_cameraSegmentControlEnabled();
  void p_cameraSegmentControlDisEnabled();

  const std::shared_ptr<oskit::ui::UISwitch>& syncSwitch() const { return syncSwitch_; }
  const std::shared_ptr<oskit::ui::UISegmentedControl>& cameraSegmentControl() const { return cameraSegmentControl_; }

  long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                              oskit::ui::NSIndexPath indexPath) override;
  oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                       oskit::ui::NSIndexPath indexPath) override;
  void tableView_willDisplayCell_forRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::UITableViewCell& cell,
                                                   oskit::ui::NSIndexPath indexPath) override;

 private:
  void makeControls();
  void observeNotifications();

  std::weak_ptr<ConfSetModule> confSetModule_;
  std::shared_ptr<oskit::ui::UISwitch> syncSwitch_;
  std::shared_ptr<oskit::ui::UISegmentedControl> cameraSegmentControl_;
  std::vector<oskit::NotificationCenter::ObserverId> observers_;
};
