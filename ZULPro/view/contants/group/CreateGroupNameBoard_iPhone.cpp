/*
 * Collects a name and an optional picture, has the members picked on another screen, then has the
 * group created and swaps itself for its chat. Control runs from next to membersChosen, then to
 * create, either directly or through uploadPicture_withImageData, and ends in onCreateGroupDone.
 * The creating_ flag spans both upload and creation: it blocks a second start, and answers are
 * ignored while it is off. The callbacks hold the board weakly, so a late one finds it gone and
 * does nothing.
 */
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"

#include <algorithm>
#include <filesystem>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupImageSettingBoard_iPhone.h"
#include "ZULPro/view/me/AvatarUpload.h"
#include "ZULPro/view/message/input/ZEmojiHelper.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;
using namespace oskit::ui;

namespace {

constexpr std::int64_t kDoneDelayMs = 200;
constexpr double kIconSize = 70;

// Puts the number in place of the first "%ld" only; a translation without that placeholder comes
// back unchanged. The translated text is never used as a real format string, so a stray percent
// sign in it does no harm.
std::string filledWithNumber(const std::string& format, long number)
{
    std::string text = format;
    if (const auto at = text.find("%ld"); at != std::string::npos) text.replace(at, 3, std::to_string(number));
    return text;
}

}  // namespace

std::weak_ptr<CreateGroupNameBoard_iPhone> CreateGroupNameBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<CreateGroupNameBoard_iPhone>(shared_from_this());
}

void CreateGroupNameBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    setTitleString(L("Edit group profile"));
    showNavigationBarAnimated(false);
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto weak = weakSelf();

    icon_ = UIButton::buttonWithType(UIButtonType::custom);
    // Centred horizontally: on a screen 320 wide the left edge is (320 - 70) / 2 = 125.
    icon_->setFrame({{(width - kIconSize) / 2, 30}, {kIconSize, kIconSize}});
    icon_->setBackgroundColor(UIColor::colorWithRGBHex(0xD5DAE1));
    icon_->layer().cornerRadius = kIconSize / 2;
    // Clips the picture to the circle that a radius of half the side gives; without it a square
    // image would cover the rounded corners.
    icon_->layer().masksToBounds = true;
    icon_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->chooseIcon();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(icon_);

    nameField_ = std::make_shared<UITextField>(CGRect{{0, 130}, {width, 44}});
    nameField_->setBackgroundColor(UIColor::whiteColor());
    nameField_->setFont(UIFont::systemFontOfSize(16));
    nameField_->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 15, 44)));
    nameField_->setPlaceholder(L("Group name (1-20 characters)"));
    nameField_->setClearButtonMode(UITextFieldViewMode::never);
    nameField_->setMaxLength(nameLimit);
    view()->addSubview(nameField_);

    next_ = UIButton::buttonWithType(UIButtonType::custom);
    next_->setFrame({{20, 204}, {width - 40, 40}});
    next_->setBackgroundColor(UIColor::colorWithRGBHex(0x136AD5));
    next_->layer().cornerRadius = 5;
    next_->setTitle_forState(L("Next"), UIControlStateNormal);
    next_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    next_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->next();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(next_);

    // The notification is copied into the delayed block, since the reference is only good during
    // the call. The delay also means that create has returned, with nameSent_ and creating_ set,
    // before the answer is looked at.
    observeNotification(XJActions::ACTION_CREATE_GROUP_DONE(), [weak](const oskit::Notification& note) {
        oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kDoneDelayMs, [weak, note] {
            if (auto board = weak.lock()) board->onCreateGroupDone(note);
        });
    });
    ZODUtility::setTitleBackButton_viewController_action(L("Groups"), *this, [weak] {
        auto board = weak.lock();
        if (board && board->stack()) board->stack()->popBoardAnimated(true);
    });
}

// Undoes the observation made in onCreateViews, so views created again do not leave the board
// listening twice.
void CreateGroupNameBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

void CreateGroupNameBoard_iPhone::chooseIcon()
{
    auto chooser = Board::board<GroupImageSettingBoard_iPhone>();
    chooser->setSelectedImageName(selectedImageName_);
    chooser->setSelectedImage(icon_->currentImage());
    auto weak = weakSelf();
    // A choice holds either the name of a bundled picture or an image. Exactly this distinction
    // later decides the upload's file name in membersChosen.
    chooser->setOkBlock([weak](const GroupImageSettingBoard_iPhone::Choice& choice) {
        auto board = weak.lock();
        if (!board) return;
        if (const auto* name = std::get_if<std::string>(&choice)) {
            // An image picked earlier stays in selectedImage_, which does no harm because
            // membersChosen tests the name first.
            board->selectedImageName_ = *name;
            board->icon_->setImage_forState(UIImage::imageNamed(*name), UIControlStateNormal);
        } else if (const auto& image = std::get<std::shared_ptr<UIImage>>(choice)) {
            // The name must be cleared here, or membersChosen would upload the new image under the
            // old picture's name.
            board->selectedImageName_ = std::nullopt;
            board->selectedImage_ = image;
            board->icon_->setImage_forState(image, UIControlStateNormal);
        }
    });
    if (auto* boards = stack()) boards->pushBoard_animated(chooser, true);
}

void CreateGroupNameBoard_iPhone::next()
{
    if (creating_) return;
    const std::string& name = nameField_->text();
    if (ZEmojiHelper::stringContainsEmoji(name)) {
        presentFailureTips(L("Your input shouldn't contain Emoji"));
        return;
    }
    // Counts UTF-16 units, not bytes: 20 Chinese characters take 60 bytes in UTF-8 but count as 20
    // and pass, while a character outside the basic plane counts as two.
    if (name.empty() || oskit::Utf16Text::length(name) > nameLimit) {
        presentFailureTips(L("Group name length exceeds limits"));
        return;
    }
    nameField_->resignFirstResponder();
    auto picker = Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto weak = weakSelf();
    picker->setSureBlock([weak](const std::vector<std::string>& userIDs) {
        if (auto board = weak.lock()) board->membersChosen(userIDs);
    });
    if (auto* boards = stack()) boards->pushBoard_animated(picker, true);
}

void CreateGroupNameBoard_iPhone::membersChosen(const std::vector<std::string>& userIDs)
{
    // Checked again although next has done so, because the picker holds this callback and may
    // deliver a choice after a creation has begun.
    if (creating_) return;
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string me = info ? info->userID().value_or("") : "";
    if (me.empty()) {
        presentFailureTips(L("Please check your network"));
        return;
    }
    std::vector<std::string> members = userIDs;
    // The user has to be a member of the new group but must not be listed twice if the picker
    // returned them too.
    if (std::find(members.begin(), members.end(), me) == members.end()) members.push_back(me);
    // The user counts towards the limit: 999 others plus the user make 1000 and pass, 1000 others
    // make 1001 and are refused.
    if (members.size() > memberLimit) {
        presentFailureTips(filledWithNumber(L("Up to %ld members can be added"), static_cast<long>(memberLimit)));
        return;
    }
    // Stored only once every check has passed, so a refused choice leaves the previous list alone.
    // create reads it from here, possibly much later, when the upload has finished.
    selectedUsers_ = std::move(members);
    const auto shown = icon_->currentImage();
    // Three cases: a bundled picture goes up under its own name, a chosen image under a name made
    // from the current time, and with neither the group is created at once with an empty picture
    // path. The bytes come from what the button shows, encoded as PNG.
    if (selectedImageName_ && shown) {
        const auto png = UIImagePNGRepresentation(*shown);
        uploadPicture_withImageData(*selectedImageName_, std::string(png.begin(), png.end()));
    } else if (selectedImage_ && shown) {
        const auto png = UIImagePNGRepresentation(*shown);
        const std::string stamp = ZODUtility::stringFromDate_formart(oskit::Clock::current()->wallSeconds(), "yyyyMMddHHmmssSSS");
        uploadPicture_withImageData(L("Picture") + "_" + stamp + ".png", std::string(png.begin(), png.end()));
    } else {
        create("");
    }
}

void CreateGroupNameBoard_iPhone::uploadPicture_withImageData(const std::string& fileName, const std::string& png)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return;
    // Set before the upload starts, so that "Next" is already off while the picture is on its way.
    // From here each failure path has to switch it off again, or the button would stay disabled.
    setCreating(true);
    // The file part's name is the server's to see; the file itself has a name of our own, so
    // that a name cannot lead the write out of the folder.
    AvatarUpload::send(*info, fileName, png, oskit::AppFolders::tmp() / "group_picture_upload.png",
                       [weak = weakSelf()](const std::optional<AvatarUpload::Outcome>& outcome) {
                           auto board = weak.lock();
                           if (!board) return;
                           // No outcome at all gives the general error text, while a refusal shows
                           // the server's own message. Either way no group is created and the user
                           // can try again.
                           if (!outcome || !outcome->accepted) {
                               board->setCreating(false);
                               board->presentFailureTips(outcome ? outcome->message : L("Image server error!"));
                               return;
                           }
                           board->create(outcome->picturePath);
                       });
}

// Sends the creation request. Success here only means that the request was taken; the group itself
// arrives in onCreateGroupDone.
void CreateGroupNameBoard_iPhone::create(const std::string& picturePath)
{
    const std::string name = nameField_->text();
    if (XJIM::getInstance().createGroup_withDesc_withPic_withUserList(name, std::string(), picturePath,
                                                                      selectedUsers_) != XJIM::NO_ERR()) {
        // After an upload the flag is already on, and no answer will come to clear it.
        setCreating(false);
        presentFailureTips(L("Please check your network"));
        return;
    }
    nameSent_ = name;
    // Needed for the path without a picture, where nothing has set it yet; after an upload it is
    // merely repeated.
    setCreating(true);
}

void CreateGroupNameBoard_iPhone::setCreating(bool on)
{
    creating_ = on;
    // The button follows the flag, so both must change through this method.
    next_->setEnabled(!on);
}

// Sorts the answer by its content: a group object means success, an error code in userInfo means
// failure, and anything else is ignored. In both cases the name must equal nameSent_ before the
// board reacts.
void CreateGroupNameBoard_iPhone::onCreateGroupDone(const oskit::Notification& note)
{
    if (!creating_) return;
    if (const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&note.object); group && *group) {
        // Another screen's creation is not this board's.
        if ((*group)->name() != nameSent_) return;
        setCreating(false);
        openChat((*group)->ID().value_or(""), (*group)->name().value_or(""));
        return;
    }
    const auto& info = note.userInfo;
    // The order matters: members are looked up only once userInfo is known to be an object.
    if (!info.isObject() || !info.isMember("IMSDK_ERRORCODE") || info["groupName"].asString() != nameSent_) return;
    setCreating(false);
    presentFailureTips(L("Operation failed"));
}

void CreateGroupNameBoard_iPhone::openChat(const std::string& groupID, const std::string& name)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(groupID);
    conversation->setName(name);
    conversation->setType(XJMessage::MSGTYPE_GROUP());
    auto chat = ContactsChatBoard::make(conversation);
    auto* boards = stack();
    if (!chat || !boards) return;
    chat->setHidesBottomBarWhenPushed(true);
    // The chat takes this board's place: back from it leads to the screen under this one.
    auto keep = shared_from_this();
    std::vector<std::shared_ptr<UIViewController>> list;
    // With a stack of A, B and this board, the new list is A, B and the chat. Setting it in one
    // call avoids a separate pop and push.
    for (const auto& board : boards->viewControllers()) {
        if (board.get() != this) list.push_back(board);
    }
    list.push_back(chat);
    boards->setViewControllers_animated(std::move(list), true);
}
