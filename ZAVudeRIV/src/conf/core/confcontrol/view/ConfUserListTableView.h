#pragma once
// The roster list: one row per participant in the roster model's order, a header with the counts
// and, for the host, the mute-all button; per row the role, audio and video icons, the host's
// audio and video buttons and a long-press menu to hand over host or presenter or to ask a
// participant to leave. Every host operation checks the meeting's roles when it runs, not only
// when the row was drawn. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfoChangeObserverDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/AVControlDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UITableView.h"

class ConferenceContext;
class ConfUserListModule;
class MemberCell;
class UserListTableViewDelegate;
struct CTBUserEx;

class ConfUserListTableView : public oskit::ui::UITableView,
                              public oskit::ui::UITableViewDataSource,
                              public oskit::ui::UITableViewDelegate,
                              public AVControlDelegate,
                              public TBUserInfoChangeObserverDelegate {
  OSKIT_CLASS(ConfUserListTableView, UITableView)

 public:
  static constexpr oskit::ui::CGFloat kHeaderHeight = 44;
  // Messages to a participant about its right to send.
  enum PeerMessage : int32_t { kGrantAudio = 1, kWithdrawAudio = 2, kGrantVideo = 3, kWithdrawVideo = 4 };

  // The context is not owned and outlives the view; the view shares the module, so that a view
  // the app still holds when the roster kit goes can still leave the roster's observers.
  static std::shared_ptr<ConfUserListTableView> initWithStyle_WithConfModuel_WithConfUserlistModule(
      oskit::ui::UITableViewStyle aStyle, ConferenceContext* aConfModule,
      const std::shared_ptr<ConfUserListModule>& aConfUserListModule);
  ConfUserListTableView(oskit::ui::UITableViewStyle aStyle, ConferenceContext* aConfModule,
                        std::shared_ptr<ConfUserListModule> aConfUserListModule);
  ~ConfUserListTableView() override;

  // TBUserInfoChangeObserverDelegate
  void confUserArrUpdate_NormalUserCount_StandByCount(const std::vector<std::shared_ptr<TBUserInfo>>& aUsers,
                                                      uint64_t aNormalCount, uint64_t aStandByCount) override;

  void asHost(uint16_t aUid);
  void asPresenter(uint16_t aUid);
  void pleaseQuit(uint16_t aUid);
  // Each of these answers whether a request went to the conference.
  bool allAVControl();
  // AVControlDelegate: the host's buttons on a row, or the own audio and camera.
  bool audioChange(uint16_t aUid) override;
  bool videoChange(uint16_t aUid) override;
  bool setUserAudioPermission_Allow(uint16_t aUid, bool aAllow);
  bool setUserVideoPermission_Allow(uint16_t aUid, bool aAllow);
  void longPressGestureRecognizer(oskit::ui::UIGestureRecognizer& aRecognizer);

  UserListTableViewDelegate* userListTableDelegate() const { return userListTableDelegate_; }
  void setUserListTableDelegate(UserListTableViewDelegate* aDelegate) { userListTableDelegate_ = aDelegate; }
  const std::shared_ptr<oskit::ui::UIPopupMenu>& popupMenu() const { return popupMenu_; }
  const std::vector<std::shared_ptr<TBUserInfo>>& members() const { return members_; }
  // The header's parts; none before the table first asks for its header.
  const std::shared_ptr<oskit::ui::UILabel>& countLabel() const { return countLabel_; }
  const std::shared_ptr<oskit::ui::UIButton>& allABtn() const { return allABtn_; }

  // UITableViewDataSource, UITableViewDelegate
  long tableView_numberOfRowsInSection(oskit::ui::UITableView& aTableView, long aSection) override;
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& aTableView,
                                                                              oskit::ui::NSIndexPath aIndexPath) override;
  oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& aTableView, long aSection) override;
  std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& aTableView,
                                                                      long aSection) override;
  void tableView_willDisplayCell_forRowAtIndexPath(oskit::ui::UITableView& aTableView, oskit::ui::UITableViewCell& aCell,
                                                   oskit::ui::NSIndexPath aIndexPath) override;

 private:
  void makeHeader();
  void refreshHeader();
  std::string roleIconName(const TBUserInfo& aUser);
  std::string audioIconName(const TBUserInfo& aUser);
  static std::string videoIconName(const TBUserInfo& aUser);
  std::vector<oskit::ui::UIPopupMenuItem> menuItemsFor(const TBUserInfo& aTarget);
  CTBUserEx* engineUser(uint16_t aUid);
  bool sendToPeer(PeerMessage aMessage, CTBUserEx* aUser);

  ConferenceContext* confModule_;
  std::shared_ptr<ConfUserListModule> confUserListModule_;
  std::vector<std::shared_ptr<TBUserInfo>> members_;
  uint64_t countStandBy_ = 0;
  uint64_t countNormal_ = 0;
  std::shared_ptr<oskit::ui::UIButton> allABtn_;
  std::shared_ptr<oskit::ui::UILabel> countLabel_;
  std::shared_ptr<oskit::ui::UIView> bgview_;
  UserListTableViewDelegate* userListTableDelegate_ = nullptr;
  std::shared_ptr<oskit::ui::UIPopupMenu> popupMenu_;
};
