/*
 * Shows the meeting's participants as table rows and turns taps and long presses into conference
 * requests. The roster context pushes a participant list, the view stores it and reloads, and a
 * row is filled from that stored list just before it appears. Row buttons come back through
 * audioChange and videoChange, while a long press opens a menu for changing roles or asking
 * someone to leave. Toggles look the participant up again in the engine by uid, so they act on its
 * current rights and not on the stored row. Create the view through its factory, which connects
 * the table's delegates and the roster observer.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"

#include <algorithm>
#include <utility>

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUserListModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/MemberCell.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/UserListTableViewDelegate.h"
#include "oskit/foundation/Logger.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr const char* kUserListMuteAllTitle = "全体静音";
constexpr const char* kUserListUnmuteAllTitle = "取消静音";

// The telephone participant that carries a computer participant's audio, when it does.
CTBUserEx* UserListBoundTelephone(CTBUserEx& aUser) {
  // A participant that is itself a telephone client gets no bound telephone here, even with the
  // telephone audio status set. The result is also null while that status is set but no user is
  // bound, so callers test the pointer and not the status.
  const bool overTelephone =
      (aUser.status & TBUserInfo::kStatusPstnAudio) && aUser.wClientType != TBUserInfo::kClientPstn;
  return overTelephone ? aUser.pBindUser : nullptr;
}

// The presenter's rights are the meeting's presenter permission, changed whatever it holds now.
bool UserListChangePresenterPermission(ITbConfBusiness& aEngine, uint32_t aBit, bool aAllow) {
  // The first argument carries the bits to withdraw and the second the bits to grant: allowing
  // sends (0, aBit), withdrawing sends (aBit, 0). A result of zero counts as sent.
  return aEngine.SendModifyGlobalPresenterPermission(aAllow ? 0 : aBit, aAllow ? aBit : 0) == 0;
}

// Icons by the client's kind: mobile, telephone, IM.
struct UserListIconSet {
  const char* mobile;
  const char* telephone;
  const char* im;
};

// The first matching kind wins, in the order mobile, telephone, IM. A client of no listed kind
// gets an empty name, which MemberCell shows as no icon.
std::string UserListPick(const TBUserInfo& aUser, const UserListIconSet& aIcons) {
  if (aUser.IsMobileClient()) return aIcons.mobile;
  if (aUser.IsPstnUser()) return aIcons.telephone;
  if (aUser.IsClientTypeUseIM()) return aIcons.im;
  return std::string();
}

}  // namespace

// The table's delegates and the observer are set here and not in the constructor, because the
// shared pointer to the view exists only once make_shared has returned. The module and its user
// context are dereferenced without a test, so both must exist.
std::shared_ptr<ConfUserListTableView> ConfUserListTableView::initWithStyle_WithConfModuel_WithConfUserlistModule(
    UITableViewStyle aStyle, ConferenceContext* aConfModule, const std::shared_ptr<ConfUserListModule>& aConfUserListModule) {
  auto view = std::make_shared<ConfUserListTableView>(aStyle, aConfModule, aConfUserListModule);
  view->setDataSource(view);
  view->setDelegate(view);
  ConfUsersContext& roster = *aConfUserListModule->confUserContext();
  // The roster gets a plain pointer, which the destructor has to take back.
  roster.setUserInfoChangeObserverDelgate(view.get());
  // Calling the observer method by hand fills the list with the present roster, so the view does
  // not stay empty until the next change.
  view->confUserArrUpdate_NormalUserCount_StandByCount(roster.confUserArr(), roster.normalUserCount(),
                                                       roster.standByUserCount());
  return view;
}

ConfUserListTableView::ConfUserListTableView(UITableViewStyle aStyle, ConferenceContext* aConfModule,
                                             std::shared_ptr<ConfUserListModule> aConfUserListModule)
    : UITableView(CGRect{}, aStyle), confModule_(aConfModule), confUserListModule_(std::move(aConfUserListModule)) {
  setUserInteractionEnabled(true);
  auto background = std::make_shared<UIImageView>(bounds());
  background->setImage(ZAVudeRIVBundleImage("bg_meeting_conf_info"));
  setBackgroundView(background);
  setBackgroundColor(UIColor::clearColor());
  setRowHeight(MemberCell::kRowHeight);
  setSeparatorStyle(UITableViewCellSeparatorStyle::none);
}

ConfUserListTableView::~ConfUserListTableView() {
  ConfUsersContext& roster = *confUserListModule_->confUserContext();
  // Another view may have registered since, so the observer is cleared only while it is still this
  // one. The shared module keeps the roster reachable at this point.
  if (roster.userInfoChangeObserverDelgate() == this) roster.setUserInfoChangeObserverDelgate(nullptr);
  // The menu's actions capture this view, so the menu must not outlive it on screen.
  if (popupMenu_) popupMenu_->dismiss();
}

void ConfUserListTableView::confUserArrUpdate_NormalUserCount_StandByCount(
    const std::vector<std::shared_ptr<TBUserInfo>>& aUsers, uint64_t aNormalCount, uint64_t aStandByCount) {
  // An open menu belongs to a row of the old list, which may have moved or gone, so it closes
  // before the rows change.
  if (popupMenu_) popupMenu_->dismiss();
  popupMenu_.reset();
  members_ = aUsers;
  countNormal_ = aNormalCount;
  countStandBy_ = aStandByCount;
  // Reloading comes last, because the table callbacks read the list and counts stored above.
  reloadData();
}

void ConfUserListTableView::asHost(uint16_t aUid) { confModule_->changeHost(aUid); }
void ConfUserListTableView::asPresenter(uint16_t aUid) { confModule_->changePresenter(aUid); }
void ConfUserListTableView::pleaseQuit(uint16_t aUid) { confModule_->pleaseQuit(aUid); }

bool ConfUserListTableView::allAVControl() {
  // The title is chosen after the request, from the option the context then reports. The button is
  // null until the table has first asked for its header.
  const bool sent = confModule_->controlAllAudio();
  if (allABtn_)
    allABtn_->setTitle_forState(confModule_->globalOption() ? kUserListMuteAllTitle : kUserListUnmuteAllTitle,
                                UIControlStateNormal);
  return sent;
}

// Gives the engine's own record, or null without an engine or when the engine returns none for the
// uid. A non-null result also tells the caller that the engine exists.
CTBUserEx* ConfUserListTableView::engineUser(uint16_t aUid) {
  ITbConfBusiness* engine = confModule_->getConfBsl();
  return engine ? engine->GetUserByUid(aUid) : nullptr;
}

// Uses the engine without a test, so call it only with a user just obtained through engineUser or
// bound to such a user.
bool ConfUserListTableView::sendToPeer(PeerMessage aMessage, CTBUserEx* aUser) {
  return confModule_->getConfBsl()->SendMsgToPeer(aMessage, aUser, 0, 0, 0, nullptr) == 0;
}

// Toggles one participant's audio. For the own uid this normally starts or stops the own device;
// for others, or for a host speaking over a telephone, it changes the right to speak.
bool ConfUserListTableView::audioChange(uint16_t aUid) {
  CTBUserEx* user = engineUser(aUid);
  if (!user) return false;
  ITbConfBusiness* engine = confModule_->getConfBsl();
  if (aUid == engine->GetMyUid()) {
    const uint32_t ownStatus = engine->GetMyStatus();
    if (!(ownStatus & TBUserInfo::kStatusPstnAudio) || !confModule_->isSelfHost()) {
      // A request still waiting counts as on, so a second press takes it back instead of asking
      // again.
      if (ownStatus & (TBUserInfo::kStatusAudioReq | TBUserInfo::kStatusAudioEnabled))
        confModule_->stopAudio();
      else
        confModule_->reqAudio();
      return true;
    }
    // The host's own sound comes from the bound telephone here, so the toggle goes to that
    // participant's right. Without a bound telephone nothing is sent.
    CTBUserEx* bound = user->pBindUser;
    return bound && setUserAudioPermission_Allow(bound->uid, !(bound->permission & TBUserInfo::kPermissionAudio));
  }
  // A computer participant whose audio runs over its telephone follows the telephone's right.
  const CTBUserEx& speaker = UserListBoundTelephone(*user) ? *user->pBindUser : *user;
  // If the computer holds the right but its telephone does not, the telephone decides: the new
  // value is true, the computer needs no message and only the telephone is granted audio.
  return setUserAudioPermission_Allow(user->uid, !(speaker.permission & TBUserInfo::kPermissionAudio));
}

bool ConfUserListTableView::videoChange(uint16_t aUid) {
  CTBUserEx* user = engineUser(aUid);
  if (!user) {
    OSKIT_LOG_ERROR("%s NULL == pUser", __func__);
    return false;
  }
  // For someone else only the right to send video is flipped; the code below deals with the own
  // camera.
  if (aUid != confModule_->getConfBsl()->GetMyUid())
    return setUserVideoPermission_Allow(aUid, !(user->permission & TBUserInfo::kPermissionVideo));
  // Only the first channel with dev_type 0 counts. With no such channel the camera is taken as
  // off, and the press requests video.
  const auto camera = std::find_if(user->vecVideo.begin(), user->vecVideo.end(),
                                   [](const ROSTER_VIDEO_STATUS_EX& channel) { return channel.dev_type == 0; });
  constexpr uint64_t kCameraAskedOrOn = RosterVideoInfo::kStatusVideoRequested | RosterVideoInfo::kStatusVideoEnabled;
  const bool cameraOn = camera != user->vecVideo.end() && (camera->status & kCameraAskedOrOn);
  if (cameraOn)
    confModule_->stopVideo();
  else
    confModule_->reqVideo();
  // The delegate is told the new direction, the opposite of the state read before the request:
  // true after reqVideo, false after stopVideo.
  if (userListTableDelegate_) userListTableDelegate_->UserListTableViewDelegate_showLocalVideo(!cameraOn);
  return true;
}

bool ConfUserListTableView::setUserAudioPermission_Allow(uint16_t aUid, bool aAllow) {
  // Only the host hands out the right to speak, whatever the row showed when it was drawn.
  if (!confModule_->isSelfHost()) return false;
  CTBUserEx* user = engineUser(aUid);
  if (!user) return false;
  bool sent = false;
  // A presenter's right is changed for the whole meeting instead of by a message, and is sent even
  // when the user's own bit already matches.
  if (confModule_->isPresenterUid(aUid)) {
    sent = UserListChangePresenterPermission(*confModule_->getConfBsl(), TBUserInfo::kPermissionAudio, aAllow);
  } else if (aAllow != static_cast<bool>(user->permission & TBUserInfo::kPermissionAudio)) {
    sent = sendToPeer(aAllow ? kGrantAudio : kWithdrawAudio, user);
  }
  // The bound telephone has its own right and is brought to the same value. Its message is the
  // left operand of the ||, so it goes out even when the first request succeeded, and the result
  // is true if either was sent.
  CTBUserEx* bound = UserListBoundTelephone(*user);
  if (bound && aAllow != static_cast<bool>(bound->permission & TBUserInfo::kPermissionAudio))
    sent = sendToPeer(aAllow ? kGrantAudio : kWithdrawAudio, bound) || sent;
  return sent;
}

bool ConfUserListTableView::setUserVideoPermission_Allow(uint16_t aUid, bool aAllow) {
  if (!confModule_->isSelfHost()) return false;
  CTBUserEx* user = engineUser(aUid);
  if (!user) return false;
  if (confModule_->isPresenterUid(aUid))
    return UserListChangePresenterPermission(*confModule_->getConfBsl(), TBUserInfo::kPermissionVideo, aAllow);
  // The cast matters: the masked value is a bit pattern, and comparing it directly with a bool
  // would fail for any bit other than the lowest. False here means the right already stands as
  // asked.
  if (aAllow == static_cast<bool>(user->permission & TBUserInfo::kPermissionVideo)) return false;
  return sendToPeer(aAllow ? kGrantVideo : kWithdrawVideo, user);
}

// Chooses the actions by the roles of both sides. A host sees what the target does not have yet;
// someone who is not host can only pass on the presenter role. An empty result means no menu
// opens.
std::vector<UIPopupMenuItem> ConfUserListTableView::menuItemsFor(const TBUserInfo& aTarget) {
  const uint16_t uid = aTarget.uid;
  // The menu closes over a plain pointer: the view owns the menu and dismisses it when it goes.
  const UIPopupMenuItem toHost{"设为主持人", "", [this, uid] { asHost(uid); }};
  const UIPopupMenuItem toPresenter{"设为演讲人", "", [this, uid] { asPresenter(uid); }};
  const UIPopupMenuItem quit{"请出会议", "", [this, uid] { pleaseQuit(uid); }};
  const bool host = confModule_->isHostUid(uid);
  const bool presenter = confModule_->isPresenterUid(uid);
  if (!confModule_->isSelfHost()) {
    if (presenter) OSKIT_LOG_INFO("%s bPresenter", __func__);
    return presenter ? std::vector<UIPopupMenuItem>{} : std::vector<UIPopupMenuItem>{toPresenter};
  }
  if (host && presenter) {
    OSKIT_LOG_INFO("%s bHost && bPresenter", __func__);
    return {};
  }
  if (host) {
    OSKIT_LOG_INFO("%s bHost && !bPresenter", __func__);
    return {toPresenter};
  }
  if (presenter) {
    OSKIT_LOG_INFO("%s !bHost && bPresenter", __func__);
    // The target already presents, so only the host role and the request to leave remain.
    return {toHost, quit};
  }
  return {toHost, toPresenter, quit};
}

// Opens the menu for the pressed row. The recogniser reports several states during one press, and
// acting on the first alone keeps the menu from being rebuilt while the finger moves.
void ConfUserListTableView::longPressGestureRecognizer(UIGestureRecognizer& aRecognizer) {
  if (aRecognizer.state() != UIGestureRecognizerState::began) return;
  // A new press closes the menu of the last one, whatever it brings up.
  if (popupMenu_) popupMenu_->dismiss();
  popupMenu_.reset();
  // The pressed row is the one whose cell carries the recogniser.
  auto* pressed = dynamic_cast<MemberCell*>(aRecognizer.view());
  const std::optional<NSIndexPath> row = pressed ? indexPathForCell(pressed) : std::nullopt;
  // The cell may no longer belong to a row, or the list may have become shorter than the table's
  // last layout, so the index is checked before it is used.
  if (!row || row->row >= static_cast<long>(members_.size())) return;
  if (!confModule_->isSelfHost() && !confModule_->isSelfPresenter()) return;
  const std::shared_ptr<TBUserInfo> target = members_[row->row];
  // The menu is offered for mobile and Windows clients only, so a row of another kind, such as a
  // telephone, ends here.
  if (!target->IsMobileClient() && !target->IsWindowsClient()) {
    OSKIT_LOG_INFO("%s client type not pc or mobile", __func__);
    return;
  }
  std::vector<UIPopupMenuItem> items = menuItemsFor(*target);
  if (items.empty()) return;
  // With the name label at 44, as MemberCell lays it out, this gives 24 plus half the menu's
  // width. The height follows the finger, in the table's own coordinates.
  const CGFloat x = pressed->nameLabel()->frame().origin.x - 20 + UIPopupMenu::kWidth / 2;
  const CGFloat y = aRecognizer.locationInView(this).y;
  popupMenu_ = UIPopupMenu::showInView_fromRect(*this, CGRect{{x, y}, {0, 0}}, std::move(items));
}

long ConfUserListTableView::tableView_numberOfRowsInSection(UITableView&, long) {
  return static_cast<long>(members_.size());
}

// Returns a bare cell and ignores the index path; tableView_willDisplayCell_forRowAtIndexPath
// fills in the row. The recogniser is attached only when a cell is created, since a reused one
// still carries it and would otherwise collect one more at each reuse.
std::shared_ptr<UITableViewCell> ConfUserListTableView::tableView_cellForRowAtIndexPath(UITableView& aTableView,
                                                                                        NSIndexPath) {
  if (auto reused = aTableView.dequeueReusableCellWithIdentifier(MemberCell::identifier())) return reused;
  auto cell = std::make_shared<MemberCell>();
  cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSeparatorInset({});
  auto press = std::make_shared<UILongPressGestureRecognizer>(
      [this](UIGestureRecognizer& recognizer) { longPressGestureRecognizer(recognizer); });
  press->setMinimumPressDuration(1.0);
  cell->addGestureRecognizer(press);
  return cell;
}

CGFloat ConfUserListTableView::tableView_heightForHeaderInSection(UITableView&, long) { return kHeaderHeight; }

// Builds the header once, with positions worked out from the screen's width. On a 480 point screen
// the label starts at 10 and is 182 wide, and the button starts at 202 and is 76 wide.
void ConfUserListTableView::makeHeader() {
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  const bool small = width == 480;
  bgview_ = std::make_shared<UIView>(CGRect{{0, 0}, {320, kHeaderHeight}});
  bgview_->setBackgroundColor(ZAVudeRIVBundlePatternColor("ic_list_count_bg"));
  countLabel_ = std::make_shared<UILabel>(
      CGRect{{small ? 10.0 : 20.0, 0}, {0.4 * width - (small ? 10 : 40), kHeaderHeight}});
  countLabel_->setTextColor(UIColor::whiteColor());
  CGRect button{{0.4 * width + (small ? 10 : 0), 5}, {0.2 * width - 20, 34}};
  // Placed for the screen's width; a roster narrower than that (the conference screen's side panel
  // on a phone) keeps the button inside, where a finger reaches it.
  const CGFloat room = bounds().size.width;
  // A 1000 point screen puts the button at 400 with a width of 180; in a roster 320 wide it moves
  // to 320 - 180 - 10 = 130. A width of zero means the view has no size yet, and the position
  // stays.
  if (room > 0 && button.origin.x + button.size.width > room)
    button.origin.x = std::max<CGFloat>(0, room - button.size.width - 10);
  allABtn_ = std::make_shared<UIButton>(button);
  allABtn_->setBackgroundImage_forState(ZAVudeRIVBundleImage("ic_list_audio_control_btn_bg"), UIControlStateNormal);
  allABtn_->setTitle_forState(kUserListMuteAllTitle, UIControlStateNormal);
  allABtn_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
  allABtn_->addTarget_action_forControlEvents([this](UIControl&) { allAVControl(); }, UIControlEventTouchUpInside);
  // Hidden until refreshHeader has asked whether the own user is host.
  allABtn_->setHidden(true);
  bgview_->addSubview(countLabel_);
  bgview_->addSubview(allABtn_);
}

void ConfUserListTableView::refreshHeader() {
  const std::string rows = std::to_string(members_.size());
  // The second count appears only when it is not zero: 3 rows and 1 stand-by user give both parts,
  // separated by a tab.
  countLabel_->setText(countStandBy_ != 0 ? "用户数: " + rows + "\t旁听用户数: " + std::to_string(countStandBy_)
                                          : "用户数: " + rows);
  allABtn_->setHidden(!confModule_->isSelfHost());
  allABtn_->setTitle_forState(confModule_->globalOption() ? kUserListMuteAllTitle : kUserListUnmuteAllTitle,
                              UIControlStateNormal);
}

std::shared_ptr<UIView> ConfUserListTableView::tableView_viewForHeaderInSection(UITableView&, long) {
  // The header view is kept across reloads, while its texts and the button's visibility are
  // renewed at each request, so a change of host shows after a reload.
  if (!bgview_) makeHeader();
  refreshHeader();
  return bgview_;
}

// One icon has to stand for several states, so the order ranks them: host, then presenter, then a
// raised hand. Someone who is both host and presenter shows as host.
std::string ConfUserListTableView::roleIconName(const TBUserInfo& aUser) {
  if (confModule_->isHostUid(aUser.uid)) return aUser.IsMobileClient() ? "ic_list_mobile_host" : "ic_list_pc_host";
  if (confModule_->isPresenterUid(aUser.uid))
    return aUser.IsMobileClient() ? "ic_list_mobile_presenter" : "ic_list_pc_presenter";
  return aUser.IsHandup() ? "ic_list_hands_up" : "";
}

// Combines the right to speak with the audio state. A bound telephone, where there is one,
// replaces the participant's own state, but the right is still read from the row's user.
std::string ConfUserListTableView::audioIconName(const TBUserInfo& aUser) {
  if (!aUser.HasAudio()) return "";
  CTBUserEx* record = engineUser(aUser.uid);
  const CTBUserEx* bound = record ? UserListBoundTelephone(*record) : nullptr;
  if (aUser.HasPermissionSendAudio()) {
    if (bound) {
      if (bound->status & TBUserInfo::kStatusAudioReq) return "ic_phone_waitting";
      return (bound->status & TBUserInfo::kStatusAudioEnabled) ? "ic_phone_normal" : "ic_phone_close";
    }
    if (aUser.IsAudioReq())
      return UserListPick(aUser, {"ic_menu_audio_hands_up_mobile", "ic_phone_waitting", "ic_menu_audio_hands_up"});
    if (aUser.IsAudioEnabled()) return UserListPick(aUser, {"ic_menu_audio_press_mobile", "ic_phone_normal", "ic_menu_audio"});
    return UserListPick(aUser, {"ic_menu_audio_close_mobile", "ic_phone_close", "ic_menu_audio_close"});
  }
  // Without the right, only a pending request is told apart from everything else; enabled audio
  // has no icon of its own here.
  if (bound) return (bound->status & TBUserInfo::kStatusAudioReq) ? "ic_phone_forbid" : "ic_phone_forbid_and_close";
  if (aUser.IsAudioReq())
    return UserListPick(aUser, {"ic_menu_audio_forbid_mobile", "ic_phone_forbid", "ic_menu_audio_forbid"});
  return UserListPick(aUser, {"ic_menu_audio_close_and_forbid_mobile", "ic_phone_forbid_and_close",
                              "ic_menu_audio_close_and_forbid"});
}

// With the right, a running video outranks a waiting request: one enabled channel on a user with
// two devices gives the multiple-video icon. Without the right, running and requested video share
// one icon.
std::string ConfUserListTableView::videoIconName(const TBUserInfo& aUser) {
  if (!aUser.HasVideoTotal()) return "";
  const uint16_t enabled = aUser.TotalVideoEnabledCount();
  const uint16_t requested = aUser.TotalVideoReqCount();
  if (aUser.HasPermissionSendVideo()) {
    if (enabled > 0) return aUser.VideoHasDevCount() >= 2 ? "ic_video_list_mutil" : "ic_menu_video";
    return requested >= 1 ? "ic_menu_video_hands_up" : "ic_menu_video_close";
  }
  return enabled > 0 || requested >= 1 ? "ic_menu_video_forbid" : "ic_menu_video_close_and_forbid";
}

// Sets every changing part of the cell, including the empty values, because a reused cell still
// holds the previous participant's name, icons and delegate.
void ConfUserListTableView::tableView_willDisplayCell_forRowAtIndexPath(UITableView&, UITableViewCell& aCell,
                                                                        NSIndexPath aIndexPath) {
  auto* cell = dynamic_cast<MemberCell*>(&aCell);
  if (!cell || aIndexPath.row >= static_cast<long>(members_.size())) return;
  const TBUserInfo& user = *members_[aIndexPath.row];
  // The buttons find their participant through this tag, so it must match the row before the cell
  // can be pressed.
  cell->setTag(user.uid);
  cell->setName(user.name);
  cell->setHeadType(roleIconName(user));
  cell->setAudioIcon(audioIconName(user));
  cell->setVideoIcon(videoIconName(user));
  const bool selfHost = confModule_->isSelfHost();
  cell->setAudioEnable(selfHost);
  cell->setVideoEnable(selfHost);
  // For anyone but the host the delegate is cleared as well as the buttons disabled, so openAudio
  // and openVideo do nothing.
  cell->setAVdelegate(selfHost ? this : nullptr);
}
