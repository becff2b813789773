#pragma once
// The chat screen of one conversation: a one-to-one chat (also the custom kind and the chat with
// the own account), a group or temporary talk, or a single mass message. One class over several
// files, by concern:
//   ChatDetailBoard_iPhone.cpp  opening, loading and paging, rows, read marks, the table
//   ChatDetailBoardLayout.cpp   the table, the input panel or reply bar, the navigation bar, drafts
//   ChatDetailBoardEvents.cpp   send results, received messages, receipts, group events, recalls
//   ChatDetailBoardSending.cpp  composing and sending
//   ChatDetailBoardActions.cpp  the cells' actions and multi-select
//   ChatDetailBoardAttachments.cpp  pictures, videos and files: the camera, the photo library,
//                               the short-video board, local and cloud files
//   ChatDetailBoardOpening.cpp  opening what a message holds
// Paging counts stored messages, never rows: `messageArray` holds every stored record of this chat
// from the oldest loaded one to the newest (sent and received ones appended as they come), so its
// size is the offset of the next older page whatever tip rows and recalled messages lie between.
// Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/message/attach/AttachTranferDelegate.h"
#include "ZULPro/view/message/input/DetailChatToolViewDelegate.h"
#include "ZULPro/view/message/media/RecordShortVideoDelegate.h"
#include "oskit/device/PhotoPickerControllerDelegate.h"
#include "oskit/ui/UIDocumentPickerViewController.h"
#include "oskit/ui/UIImagePickerControllerDelegate.h"
#include "ZULPro/view/message/input/InputMentionTracker.h"
#include "ZULPro/view/message/input/InputTextAttachCache.h"
#include "ZULPro/view/message/location/SendLocationMessageDelegate.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/DelayedCall.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ChatBottomMenu_iPhone;
class ChatCellFrame;
class ChatUploadRelay;
class DetailChatToolView;
class MP_ImageBrowser;
class UserStatusView_iPhone;
class VideoChatCell_iPhone;
class XJAtSharpHelper;
class XJConversation;
class XJGroup;
class XJMemberItem;
class XJMessage;
class XJUser;
namespace Json {
class Value;
}
namespace oskit::ui {
class UIButton;
class UIImage;
class UISignal;
}

class ChatDetailBoard_iPhone : public oskit::board::Board,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate,
                               public DetailChatToolViewDelegate,
                               public forbidOtherUserEnableDelegate,
                               public SendLocationMessageDelegate,
                               public RecordShortVideoDelegate,
                               public oskit::ui::UIImagePickerControllerDelegate,
                               public oskit::device::PhotoPickerControllerDelegate,
                               public oskit::ui::UIDocumentPickerDelegate,
                               public AttachTranferDelegate {
    OSKIT_CLASS(ChatDetailBoard_iPhone, oskit::board::Board)

public:
    using Rows = std::vector<std::shared_ptr<ChatCellFrame>>;
    using Records = std::vector<std::shared_ptr<XJMessage>>;

    static constexpr std::int64_t PAGE_SIZE = 10;
    static constexpr std::int64_t DATE_JUMP_LIMIT = 10000;
    static constexpr double INPUT_PANEL_HEIGHT = 48;
    static constexpr long TABLE_TAG = 100;

    // "notify.ChatDetailBoard_iPhone.MESSAGE_CLEAR": a chat's stored history was deleted elsewhere.
    static const std::string& MESSAGE_CLEAR();

    ChatDetailBoard_iPhone();
    ~ChatDetailBoard_iPhone() override;

    // Set by the opener before the board is shown.
    const std::shared_ptr<XJConversation>& conversation() const { return conversation_; }
    void setConversation(std::shared_ptr<XJConversation> conversation) { conversation_ = std::move(conversation); }
    const std::string& date() const { return date_; }
    void setDate(std::string date) { date_ = std::move(date); }
    bool presentModel() const { return presentModel_; }
    void setPresentModel(bool on) { presentModel_ = on; }

    // Board life cycle
    void onCreateViews() override;
    void onWillAppear() override;
    void onDidAppear() override;
    void onWillDisappear() override;
    void onDeleteViews() override;

    // Loading and rows
    void initData();
    void initDataAfter(const std::string& date);
    void loadMoreData();
    // The row of a stored record (appended with the record unless `refresh`), or a tip row from a
    // text (always appended; none is returned for it).
    std::shared_ptr<ChatCellFrame> addMessage_isRefresh(const std::shared_ptr<XJMessage>& record, bool refresh);
    std::shared_ptr<ChatCellFrame> addTipRow(const std::string& tip);
    // The row index of the shown message, or -1.
    long setMsg_withState(const std::string& messageID, std::int64_t state);
    // After the store may have deleted these messages (a delete, a recall): the records it no
    // longer holds leave the paging count; those it kept stay.
    void forgetUnstoredMessages(const std::vector<std::string>& messageIDs);
    bool isOneToOneKind() const;
    bool isGroupKind() const;
    bool isMassMessage() const;
    bool isCustomKind() const;

    // Group member cache
    void getAllGroupMessageUser();
    bool getGroupUsers();
    void updateGroupMemberNicks();
    void getUserState();
    void updateAllMessageReadStatus();

    // Table
    void scrollTableToLastRowAnimated_isForceScroll(bool animated, bool force);
    void reloadTableToBottom();
    void reloadView();
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didEndDisplayingCell_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                          oskit::ui::UITableViewCell& cell,
                                                          oskit::ui::NSIndexPath indexPath) override;

    // Layout and navigation (ChatDetailBoardLayout.cpp)
    void initView();
    void setupToolBar();
    void createBackgroud();
    void reply();
    void setupNavigationBar();
    void goBackToFirstBoard();
    void rightTouched();
    void leftTouched();
    // Back to the normal mode: the navigation bar as before and every row without its tick box.
    void leaveSelectModel();
    // Draft store key of this chat: conversation id, user id and company id.
    std::string draftKey() const;

    // Events (ChatDetailBoardEvents.cpp)
    void registNotification();
    void unRegistNotification();
    void onMsgSendOk(const std::string& messageID);
    void onMsgSendFailed(const std::shared_ptr<XJMessage>& record);
    void onRecivedMsg(const std::shared_ptr<XJMessage>& record);
    void onNotifyOpenMsg(const std::string& receiverID, const std::string& messageID);
    void onReceicedGroupMsg(const std::shared_ptr<XJMessage>& record);
    void onGetGroupMembers(const std::string& groupID);
    void onGetGroupInfo(const std::shared_ptr<XJGroup>& group);
    void onRevokeMessage(const std::optional<std::int64_t>& errorCode, const std::string& messageID);
    void onNotifyRevokeMessage(const std::string& messageID);
    void collectMessageSucceed(bool saved);
    void appEnterBackground();
    void applicationBecomeActive();
    // Forwards waiting for their send result, by new message id.
    void rememberForward(const std::string& messageID, std::shared_ptr<XJUser> user, std::shared_ptr<XJGroup> group);

    // Sending (ChatDetailBoardSending.cpp)
    void chatToolView_willChangeShowHeight_duration(DetailChatToolView& panel, double height, double duration) override;
    void chatToolView_didSendText(DetailChatToolView& panel, const std::string& text) override;
    void chatToolView_didSendSound_fileGuid(DetailChatToolView& panel, const std::string& fileName,
                                            const std::string& guid) override;
    void chatToolView_attachmentItemPressedAtIndex(DetailChatToolView& panel, unsigned long index) override;
    bool chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(DetailChatToolView& panel,
                                                                             oskit::ui::NSRange range,
                                                                             const std::string& text, bool isEmoji) override;
    void chatToolViewEditing_elasticTextViewDidChangeSelection(DetailChatToolView& panel,
                                                               ElasticTextViewInternal& textView) override;
    void didSelectAnimatedGif(const std::string& path) override;
    void forbidOtherOperation() override;
    void restoredOherOperation() override;
    void sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(double latitude, double longitude,
                                                                              const std::string& locationInfo,
                                                                              const std::string& locationName) override;
    void saveDraftWithContent(const std::string& text);
    void statusBarFrameWillChange();
    bool isTableViewScrollToEnd() const { return true; }
    InputMentionTracker& mentionTracker() { return mentionTracker_; }
    // The user or group a message of this chat goes to; none for the kinds that send nothing.
    std::shared_ptr<XJMemberItem> sendTarget() const;
    // The listener of this screen's uploads (made on first use).
    const std::shared_ptr<ChatUploadRelay>& uploadListener();

    // Message actions and multi-select (ChatDetailBoardActions.cpp)
    void registActionSignals();
    // An @-mention of that member put at the end of the input.
    void getAtUserWithUserID(const std::string& userID);
    void enterSelectMode();
    std::vector<std::string> getSelectMessageIdList() const;
    // Deletes the stored messages; the rows of those the store no longer holds go.
    void deleteMessages(const std::vector<std::string>& ids);
    void confirmForward(const std::string& targetName);
    void forwardCurrentMessage();
    void addTransMsgToChatBoard_andUserID(const std::shared_ptr<XJMessage>& record, const std::string& userID) override;
    void addTransMsgToChatBoard_andGroupID(const std::shared_ptr<XJMessage>& record, const std::string& groupID);
    const std::shared_ptr<ChatBottomMenu_iPhone>& bottomMenu() const { return bottomMenu_; }

    // Pictures, videos and files (ChatDetailBoardAttachments.cpp)
    void showSandboxBoard();
    void sendLocalFile(const std::string& path);
    // A copy made for sending: an empty one or a folder is deleted.
    void sendAttachMessage(const std::string& path);
    void uploadImage(const std::shared_ptr<oskit::ui::UIImage>& picture);
    void didFinishRecordingToOutputFilePath(const std::string& path) override;
    // A file made or copied for sending that cannot go is refused with its tip (and deleted when
    // it is empty or a folder); false when it may go.
    bool refuseUnsendableCopy(const std::string& path);
    void showCameraViewController();
    void showPhotoLibraryViewController();
    void showShortVideoBoard();
    void showFileFromICloudDrive();
    void imagePickerController_didFinishPickingMediaWithInfo(oskit::ui::UIImagePickerController& picker,
                                                             const oskit::ui::UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker) override;
    void image_didFinishSavingWithError_contextInfo(const std::shared_ptr<oskit::ui::UIImage>& picture,
                                                    const oskit::ui::NSError* error);
    bool assetsPickerController_shouldSelectAsset(oskit::device::PhotoPickerController& picker,
                                                  const oskit::device::PHAsset& asset) override;
    void assetsPickerController_didFinishPickingAssets(oskit::device::PhotoPickerController& picker,
                                                       const std::vector<oskit::device::PHAsset>& assets) override;
    // Exports a library video into the upload folder under a name no other file has; the
    // completion hears (path, file name), or nothing for an asset that cannot be exported, on a
    // thread of the photo library.
    using VideoExportCompletion =
        std::function<void(const std::optional<std::string>& path, const std::optional<std::string>& fileName)>;
    static void getVideoPathFromPHAsset_Complete(const oskit::device::PHAsset& asset, VideoExportCompletion completion);
    void sendFinalHandWritingImage(const oskit::Notification& note);
    void documentPicker_didPickDocumentAtURL(oskit::ui::UIDocumentPickerViewController& picker,
                                             const std::string& url) override;
    void documentPickerWasCancelled(oskit::ui::UIDocumentPickerViewController& picker) override;
    // Why that file cannot be sent, or none.
    static std::optional<std::string> refusalOfFile(const std::string& path);
    // The picture as a JPEG under a name no other upload has; empty when it cannot be written.
    static std::string writeUploadPicture(const std::shared_ptr<oskit::ui::UIImage>& picture);

    // Pickers of the contacts side (ChatDetailBoardPickers.cpp)
    // After the input allowed an edit: a typed "@" in a group opens the member picker.
    void afterAllowedEdit(oskit::ui::NSRange range, const std::string& text, bool isEmoji);
    void openGroupMemberPicker(std::size_t atPosition);
    // The picked entry (a user id, or the whole group) as a mention behind the "@" at that place.
    bool insertPickedMember(DetailChatToolView& panel, std::size_t atPosition, const std::string& entry);
    // The group chooser for a forward; the chosen group is asked about as the target.
    void pickForwardGroup();
    void openCompanyLookup();
    // A company's registration picture from the lookup goes out as a picture; anything else is ignored.
    void sendCompanyDetailImage(const std::any& object);

    // Opening what a message holds (ChatDetailBoardOpening.cpp)
    void registOpeningSignals();
    void handleUISignal_AttachCell_iPhone_mask(oskit::ui::UISignal& signal);
    void handleUISignal_LocationChatCell_iPhone_SIGNAL_LOCATION_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_PictureChatCell_iPhone_SIGNAL_IMAGE_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_MessageCell_iPhone_SIGNAL_IMAGE_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_MessageCell_iPhone_SIGNAL_REPLY_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_VideoChatCell_iPhone_SIGNAL_IMAGE_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_ConfirmChatCell_iPhone_SIGNAL_TEXT_CLICK(oskit::ui::UISignal& signal);
    void handleUISignal_ExtAppChatCell_iPhone_SIGNAL_URLCLICK(oskit::ui::UISignal& signal);
    // Group chats: older pages are loaded until the quoted message has a row, which is scrolled to.
    void loadDataForReplyMessage(const std::shared_ptr<XJMessage>& quoted);
    void showConfirmAlertview(const std::shared_ptr<ChatCellFrame>& row);
    // The last image browser opened here.
    const std::shared_ptr<MP_ImageBrowser>& imageBrower() const { return imageBrower_; }
    static oskit::ui::CGRect imageBrowserFrame();
    static constexpr std::int64_t REPLY_PAGE_SIZE = 50;
    static constexpr int REPLY_PASSES = 4;

    // The user record of that id, or one holding only the id and name.
    static std::shared_ptr<XJUser> getUserByID_andName(const std::string& userID, const std::string& name);

    // State
    const Records& messageArray() const { return messageArray_; }
    const Rows& allMessagesFrame() const { return allMessagesFrame_; }
    Rows& mutableMessagesFrame() { return allMessagesFrame_; }
    const std::shared_ptr<XJUser>& chatUser() const { return chatUser_; }
    const std::shared_ptr<XJGroup>& chatGroup() const { return chatGroup_; }
    const std::shared_ptr<XJUser>& selfUser() const { return selfUser_; }
    const std::map<std::string, std::shared_ptr<XJUser>>& groupUserDict() const { return groupUserDict_; }
    std::map<std::string, std::shared_ptr<XJUser>>& mutableGroupUserDict() { return groupUserDict_; }
    std::int64_t startNum() const { return startNum_; }
    bool isChatToSelf() const { return isChatToSelf_; }
    bool isBackground() const { return isBackground_; }
    bool isSelectMode() const { return isSelectMode_; }
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    long currentRow() const { return currentRow_; }
    void setCurrentRow(long row) { currentRow_ = row; }
    std::shared_ptr<XJAtSharpHelper>& atSharphelper() { return atSharphelper_; }
    InputTextAttachCache& inputTextCache() { return inputTextCache_; }
    bool isSaveDraft() const { return isSaveDraft_; }
    void isSaveDraft(bool on) { isSaveDraft_ = on; }
    const std::string& draftContent() const { return draftContent_; }
    void setDraftContent(std::string text) { draftContent_ = std::move(text); }
    const std::shared_ptr<XJUser>& tranUser() const { return tranUser_; }
    void setTranUser(std::shared_ptr<XJUser> user) { tranUser_ = std::move(user); }
    const std::shared_ptr<XJGroup>& tranGroup() const { return tranGroup_; }
    void setTranGroup(std::shared_ptr<XJGroup> group) { tranGroup_ = std::move(group); }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<DetailChatToolView>& mChatToolView() const { return mChatToolView_; }
    const std::shared_ptr<oskit::ui::UIButton>& replyButton() const { return replyButton_; }
    const std::shared_ptr<UserStatusView_iPhone>& statusView() const { return statusView_; }
    bool hasPendingForward(const std::string& messageID) const { return transMessageDict_.count(messageID) > 0; }

private:
    std::weak_ptr<ChatDetailBoard_iPhone> weakSelf();
    // Builds the row of a record without touching `messageArray`.
    std::shared_ptr<ChatCellFrame> buildRow(const std::shared_ptr<XJMessage>& record);
    void loadFirstRecords(const std::string& date);
    Records loadOlderPage(std::int64_t limit);
    // Rows of up to `limit` stored messages older than those held, put in front; the offset is
    // the number of messages held.
    Rows prependOlderMessages(std::int64_t limit);
    // Reloads the table with the same message where it was on screen.
    void reloadKeepingPosition();
    void showChatUser();
    void markReadSoon();
    void scheduleReloadView();
    long rowOfMessage(const std::string& messageID) const;
    void reloadRow(long row);
    void appendReceivedRow(const std::shared_ptr<XJMessage>& record);
    void addGroupEventTips(const std::string& name, const std::any& object);
    void leaveAfterGroupEnded(const std::string& message);
    void onEvent(const std::string& name, std::int64_t delayMs,
                 std::function<void(ChatDetailBoard_iPhone&, const oskit::Notification&)> step);
    void restoreDraft();
    // Message actions
    void resendRow(const std::shared_ptr<ChatCellFrame>& row);
    void mentionSenderOf(const std::shared_ptr<ChatCellFrame>& row);
    void showSenderOf(const std::shared_ptr<ChatCellFrame>& row);
    void askToDelete(std::function<void()> onDelete);
    void askToDeleteRow(const std::shared_ptr<ChatCellFrame>& row);
    void collectRow(const std::shared_ptr<ChatCellFrame>& row);
    void askForForwardTarget(const std::shared_ptr<ChatCellFrame>& row);
    void dropBottomMenu();
    // Opening what a message holds
    void openPictureBrowser(std::shared_ptr<MP_ImageBrowser> browser);
    void playVideoOf(const std::shared_ptr<ChatCellFrame>& row, VideoChatCell_iPhone* cell);
    void openCustomCard(const Json::Value& card);
    // Pictures, videos and files
    void followUpload(const std::shared_ptr<XJMessage>& record);
    // Sending
    // The navigation bar, its buttons and the table, switched off while a voice note records.
    void setOtherControlsEnabled(bool on);
    void appendSentRow(const std::shared_ptr<XJMessage>& record);
    std::shared_ptr<XJMessage> queueUpload(const std::string& path, std::int32_t type);

    Records messageArray_;
    Rows allMessagesFrame_;
    std::shared_ptr<XJUser> chatUser_;
    std::shared_ptr<XJGroup> chatGroup_;
    std::shared_ptr<XJAtSharpHelper> atSharphelper_;
    std::string previousTime_;
    bool isSelectMode_ = false;
    long currentRow_ = -1;
    std::map<std::string, std::shared_ptr<XJUser>> groupUserDict_;
    struct ForwardTarget {
        std::shared_ptr<XJUser> user;
        std::shared_ptr<XJGroup> group;
    };
    std::map<std::string, ForwardTarget> transMessageDict_;
    std::int64_t startNum_ = 0;
    bool isChatToSelf_ = false;
    std::shared_ptr<XJUser> selfUser_;
    InputTextAttachCache inputTextCache_;
    bool isBackground_ = false;
    bool presentModel_ = false;
    bool isSaveDraft_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<XJConversation> conversation_;
    std::string date_;
    std::shared_ptr<DetailChatToolView> mChatToolView_;
    std::shared_ptr<oskit::ui::UIButton> replyButton_;
    std::shared_ptr<XJUser> tranUser_;
    std::shared_ptr<XJGroup> tranGroup_;
    std::shared_ptr<UserStatusView_iPhone> statusView_;
    std::string draftContent_;
    oskit::DelayedCall pendingReload_;
    // Sending
    InputMentionTracker mentionTracker_{std::shared_ptr<InputTextAttachCache>(std::shared_ptr<void>(), &inputTextCache_)};
    std::shared_ptr<ChatUploadRelay> uploadRelay_;
    // Message actions
    std::shared_ptr<ChatBottomMenu_iPhone> bottomMenu_;
    // Opening what a message holds
    std::shared_ptr<MP_ImageBrowser> imageBrower_;
};
