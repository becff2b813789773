/*
 * Shows the signed-in user's record as a table and lets the user change parts of it. The record in
 * user_ is read from the local database on each appearance, then refreshed from the server's
 * answer, which arrives as a notification. Edits made here follow one path: change user_, send it
 * whole with saveUser, and on the save notification fetch it again and redraw. A new avatar first
 * passes through picker, cropper, JPEG encoding and upload. Asynchronous steps hold the board
 * weakly, since it may be closed before they finish.
 */
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"

#include <filesystem>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/login/MyQRCodeBoard_iPhone.h"
#include "ZULPro/view/me/AvatarUpload.h"
#include "ZULPro/view/me/BirthdayText.h"
#include "ZULPro/view/me/DatePickerSheet.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "ZULPro/view/me/UserInfoSettingBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;
using Text = std::optional<std::string>;

namespace {

constexpr long avatarSection = 0;
constexpr double avatarRowHeight = 70;
constexpr double avatarSize = 50;
// The uploaded avatar: a square of this many pixels, as JPEG of this quality.
constexpr double avatarPixels = 400;
constexpr double avatarQuality = 0.2;
// A profile text from the server is shown up to this many characters.
constexpr std::size_t longestShownText = 256;

// Length and cut are both measured in UTF-16 units, not bytes, so a text of 300 units keeps its
// first 256. A missing text stays missing rather than becoming empty.
Text bounded(const Text& text)
{
    if (!text || oskit::Utf16Text::length(*text) <= longestShownText) return text;
    return oskit::Utf16Text::prefix(*text, longestShownText);
}

// The field editor's key of each editable text row.
const std::map<std::string, std::string>& editorKeys()
{
    // Besides giving the key, membership here decides which rows open the field editor when
    // tapped. The titles must match those in titleArray_ exactly.
    static const std::map<std::string, std::string> keys = {
        {"Position", "JOB"}, {"Mobile", "MOBILE"}, {"Phone", "OPHONE"}, {"Email", "EMAIL"}, {"Room Number", "ROOMNUM"},
    };
    return keys;
}

}  // namespace

void MyDetailBoard_iPhone::onCreateViews()
{
    // Sections outside, rows inside. Each string is both the localisation key and the identity of
    // its row: values, rights and taps are chosen by comparing it, so a renamed title has to be
    // changed in those places too.
    titleArray_ = {{"Avatar"},
                   {"Name", "Gender", "Birth", "My QR Code"},
                   {"Department", "Position", "Mobile", "Phone", "Email", "Room Number"}};
    SettingsBoardLook::applyTo(*this, "My Profile");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::grouped);
    const double width = UIScreen::mainScreen().bounds().size.width;
    // One button serves the avatar row for the life of the views. On a screen 375 wide it spans
    // 295 to 345, and 10 above plus 50 of height centres it in the row of 70.
    avatarButton_ = std::make_shared<UIButton>(CGRectMake(width - 80, 10, avatarSize, avatarSize));
    avatarButton_->layer().cornerRadius = avatarSize / 2;
    avatarButton_->setClipsToBounds(true);
    avatarButton_->addTarget_action_forControlEvents([this](UIControl&) { avatarClick(); }, UIControlEventTouchUpInside);
    observeNotification(XJActions::ACTION_GET_USERINFO_DONE(), [this](const oskit::Notification& notification) {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing, so such a notification is ignored, as is one with a null user.
        const auto* fetched = std::any_cast<std::shared_ptr<XJUser>>(&notification.object);
        if (fetched && *fetched) onGetUserInfo(*fetched);
    });
    observeNotification(XJActions::ACTION_SET_USERINFO_DONE(), [this](const oskit::Notification&) { onSetUserInfo(); });
}

// Runs on each appearance, so a return from a pushed editor also reads the record again.
void MyDetailBoard_iPhone::onWillAppear() { initData(); }

// The observers capture this and work on the views, so they must not outlive them.
void MyDetailBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

// Fills the screen's data from the local database first, so that there is something to show before
// the server answers. user_ has to be set before the department lookup, which depends on it.
void MyDetailBoard_iPhone::initData()
{
    user_ = XJDataHelper::getUserByID(LoginModel::sharedInstance()->userid());
    auto department = XJDataHelper::getOrgByID(user_->deptID());
    // When the user's own department ID leads to no usable record, the first of the organisations
    // listed for the user stands in. With none at all the row stays empty.
    if (!department || !department->ID()) {
        const auto all = XJDataHelper::getAllOrgsByUserID(user_->ID());
        department = all.empty() ? nullptr : all.front();
    }
    departMent_ = department ? department->name().value_or("") : "";
    getUserInfo();
}

// Only sends the request. The answer comes back through the observer set in onCreateViews, which
// calls onGetUserInfo.
void MyDetailBoard_iPhone::getUserInfo()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    XJIM::getInstance().getUserInfo(info ? info->userID() : Text());
}

// Copies chosen fields into the existing user_ instead of replacing the object. Name, department,
// picture and room number are not taken over and keep their local values.
void MyDetailBoard_iPhone::onGetUserInfo(const std::shared_ptr<XJUser>& fetched)
{
    // The server's details are outside input: texts are bounded, the birthday read only as a number.
    user_->setJob(bounded(fetched->job()));
    user_->setSex(bounded(fetched->sex()));
    // A birthday that does not parse is cleared, so the row does not go on showing an older value.
    user_->setBirthday(BirthdayText::microseconds(fetched->birthday()) ? fetched->birthday() : Text());
    user_->setMobile(bounded(fetched->mobile()));
    user_->setOPhone(bounded(fetched->OPhone()));
    user_->setEmail(bounded(fetched->email()));
    user_->setLastOffDate(bounded(fetched->lastOffDate()));
    afterDelay([](MyDetailBoard_iPhone& board) { board.tableView_->reloadData(); });
}

// Asks the server again after a save, so the rows end up showing what the server holds. The redraw
// follows from onGetUserInfo.
void MyDetailBoard_iPhone::onSetUserInfo()
{
    afterDelay([](MyDetailBoard_iPhone& board) { board.getUserInfo(); });
}

// Adapts a step for this class to the base class's delay. The downcast holds because
// afterResultDelay passes back the very board it was called on.
void MyDetailBoard_iPhone::afterDelay(std::function<void(MyDetailBoard_iPhone&)> step)
{
    afterResultDelay([step = std::move(step)](EditorBoard& board) { step(static_cast<MyDetailBoard_iPhone&>(board)); });
}

// Tests the right as a bit mask against the rights in the login info. For a right of 4, rights of
// 6 allow it (6 & 4 = 4) and rights of 3 do not (3 & 4 = 0). Without login info nothing is
// allowed.
bool MyDetailBoard_iPhone::sessionMay(std::int64_t right)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info && (info->profile_edit() & right) != 0;
}

// The same bit test on the rights kept by LoginModel itself, so it also works without login info.
// The avatar uses this one, the text rows use sessionMay.
bool MyDetailBoard_iPhone::savedRightsMay(std::int64_t right)
{
    return (LoginModel::sharedInstance()->profile_edit() & right) != 0;
}

// Fields that are not set show as empty text. "Avatar" and "My QR Code" have no text value and
// would reach the empty result at the end.
std::string MyDetailBoard_iPhone::valueOfRow(const std::string& title) const
{
    if (title == "Name") return user_->name().value_or("");
    if (title == "Gender") {
        const Text& sex = user_->sex();
        // Anything but "1" or "2", including a missing value, reads "Not set". An empty optional
        // compares unequal to both, so no separate check is needed.
        return SettingsBoardLook::localized(sex == "1" ? "Male" : sex == "2" ? "Female" : "Not set");
    }
    if (title == "Birth") return BirthdayText::displayText(user_->birthday());
    if (title == "Department") return departMent_;
    if (title == "Position") return user_->job().value_or("");
    if (title == "Mobile") return user_->mobile().value_or("");
    if (title == "Phone") return user_->OPhone().value_or("");
    if (title == "Email") return user_->email().value_or("");
    if (title == "Room Number") return user_->roomNum().value_or("");
    return "";
}

// Decides both the arrow on a row and whether a tap opens the field editor, so the two agree for
// the text rows. Mobile, Phone and Email share one right; a title not listed here, such as "Room
// Number", needs none.
bool MyDetailBoard_iPhone::rowOpens(const std::string& title) const
{
    if (title == "Name") return false;
    if (title == "Position") return sessionMay(positionRight);
    if (title == "Mobile" || title == "Phone" || title == "Email") return sessionMay(phonesRight);
    return true;
}

long MyDetailBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long MyDetailBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return static_cast<long>(titleArray_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> MyDetailBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                     NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "mydetailcell", UITableViewCellStyle::value1);
    const std::string& title = titleArray_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(SettingsBoardLook::localized(title));
    // A reused cell may still carry the value of another row, and the avatar and QR code rows set
    // no text of their own, so it is cleared first.
    cell->detailTextLabel()->setText("");
    cell->setAccessoryType(rowOpens(title) ? UITableViewCellAccessoryType::disclosureIndicator
                                           : UITableViewCellAccessoryType::none);
    const double width = UIScreen::mainScreen().bounds().size.width;
    if (title == "Avatar") {
        UserAvatar::showOnButton(avatarButton_, *user_, avatarSize);
        cell->contentView()->addSubview(avatarButton_);
    } else if (title == "My QR Code") {
        auto code = std::make_shared<UIImageView>(CGRectMake(width - 55, 11, 22, 22));
        code->setImage(UIImage::imageNamed("icon_qr"));
        cell->contentView()->addSubview(code);
    } else {
        cell->detailTextLabel()->setText(valueOfRow(title));
    }
    return cell;
}

CGFloat MyDetailBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.section == avatarSection ? avatarRowHeight : 44;
}

CGFloat MyDetailBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }

CGFloat MyDetailBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long) { return 0; }

// Chooses the action by title. A row that fits no branch, such as "Name" or a text row without its
// right, does nothing when tapped.
void MyDetailBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const std::string& title = titleArray_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    if (title == "Avatar") {
        avatarClick();
    } else if (title == "Gender") {
        showGenderSheet();
    } else if (title == "Birth") {
        showDataPicker();
    } else if (title == "My QR Code") {
        auto code = Board::board<MyQRCodeBoard_iPhone>();
        // The board gets the same user object as this one, set before it goes on the stack.
        code->setUser(user_);
        stack()->pushBoard_animated(code, true);
    } else if (const auto key = editorKeys().find(title); key != editorKeys().end() && rowOpens(title)) {
        editField(key->second);
    } else if (title == "Department" && departmentChooserMaker()) {
        // The maker may decline by returning null, and then no board is pushed.
        if (auto chooser = departmentChooserMaker()(user_)) stack()->pushBoard_animated(chooser, true);
    }
}

// The single maker shared by the boards of this class, as a function-local static so that it
// exists on first use. It is empty until one is set, and an empty maker leaves the Department row
// without an action.
MyDetailBoard_iPhone::DepartmentChooserMaker& MyDetailBoard_iPhone::departmentChooserMaker()
{
    static DepartmentChooserMaker maker;
    return maker;
}

void MyDetailBoard_iPhone::setDepartmentChooserMaker(DepartmentChooserMaker maker)
{
    departmentChooserMaker() = std::move(maker);
}

// The editor receives the shared user object and the key naming the field to edit, before it is
// pushed.
void MyDetailBoard_iPhone::editField(const std::string& key)
{
    auto editor = Board::board<UserInfoSettingBoard_iPhone>();
    editor->setEditInfo(user_, key);
    stack()->pushBoard_animated(editor, true);
}

void MyDetailBoard_iPhone::showGenderSheet()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        SettingsBoardLook::localized("Please select gender"), std::nullopt, UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(SettingsBoardLook::localized("Cancel"),
                                                                   UIAlertActionStyle::cancel, nullptr));
    // The values must stay the "1" and "2" that valueOfRow reads. Each handler keeps its own
    // string, since it runs long after this loop has ended.
    for (const auto& [titleKey, sex] : {std::pair{"Male", "1"}, std::pair{"Female", "2"}}) {
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
            SettingsBoardLook::localized(titleKey), UIAlertActionStyle::defaultStyle, [this, sex = std::string(sex)](UIAlertAction&) {
                // The record is changed before the save because saveUser sends it whole.
                user_->setSex(sex);
                saveUser();
            }));
    }
    presentViewController_animated_completion(sheet, true);
}

void MyDetailBoard_iPhone::showDataPicker()
{
    // The present moment is the latest date the picker offers, so a birthday cannot be chosen in
    // the future.
    const double today = oskit::Clock::current()->wallSeconds();
    auto sheet = std::make_shared<DatePickerSheet>(BirthdayText::pickerDate(user_->birthday()), today,
                                                   [this](double picked) { timeWasSelected_element(picked); });
    presentViewController_animated_completion(sheet, true);
}

void MyDetailBoard_iPhone::timeWasSelected_element(double picked)
{
    // The picker works in seconds since 1970, while the record holds text, so the date is
    // converted before it is stored.
    user_->setBirthday(BirthdayText::storedText(picked));
    saveUser();
}

// Reached from the round button and from a tap elsewhere in the row, so the right is checked here,
// once for both.
void MyDetailBoard_iPhone::avatarClick()
{
    if (!savedRightsMay(avatarRight)) {
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
            std::nullopt, SettingsBoardLook::localized("No permission to change the avatar"), UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(SettingsBoardLook::localized("OK"),
                                                                       UIAlertActionStyle::defaultStyle, nullptr));
        presentViewController_animated_completion(alert, true);
        return;
    }
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, std::nullopt,
                                                                                    UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        SettingsBoardLook::localized("Camera"), UIAlertActionStyle::defaultStyle, [this](UIAlertAction&) {
            // On a device without a camera the choice has no effect beyond closing the sheet.
            if (UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::camera))
                presentPicker(UIImagePickerControllerSourceType::camera);
        }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        SettingsBoardLook::localized("Select from album"), UIAlertActionStyle::defaultStyle,
        [this](UIAlertAction&) { presentPicker(UIImagePickerControllerSourceType::photoLibrary); }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(SettingsBoardLook::localized("Cancel"),
                                                                   UIAlertActionStyle::cancel, nullptr));
    presentViewController_animated_completion(sheet, true);
}

void MyDetailBoard_iPhone::presentPicker(UIImagePickerControllerSourceType source)
{
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    // The board is its own picker delegate. It is reached through shared_from_this, so a
    // shared_ptr must own the board by now.
    picker->setPickerDelegate(std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(shared_from_this()));
    if (source == UIImagePickerControllerSourceType::photoLibrary) {
        picker->navigationBar()->setBarTintColor(UIColor::colorWithRGBHex(0x1B6ACD));
        picker->navigationBar()->setTintColor(UIColor::whiteColor());
    }
    // The watermark is hidden once the picker is up. It is shown again when the picker or the
    // cropper is cancelled, or when a crop is chosen; a new way out of this flow has to show it
    // too.
    presentViewController_animated_completion(picker, true, [] { LoginModel::sharedInstance()->hideWaterMarkView(); });
}

void MyDetailBoard_iPhone::imagePickerControllerDidCancel(UIImagePickerController& picker)
{
    picker.dismissViewControllerAnimated_completion(true, [] { LoginModel::sharedInstance()->showWaterMarkView(); });
}

void MyDetailBoard_iPhone::imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                              const UIImagePickerMediaInfo& info)
{
    // Source and picture are read now, because the completion runs later and does not hold the
    // picker.
    const bool fromCamera = picker.sourceType() == UIImagePickerControllerSourceType::camera;
    auto picture = info.originalImage;
    std::weak_ptr<MyDetailBoard_iPhone> weak = std::static_pointer_cast<MyDetailBoard_iPhone>(shared_from_this());
    // The cropper is presented from the completion, once the picker has gone, since both are
    // presented by this same board.
    picker.dismissViewControllerAnimated_completion(true, [weak, picture, fromCamera] {
        auto board = weak.lock();
        if (!board || !picture) return;
        if (fromCamera) {
            // A new photo is also kept in the album. The cropper does not wait for this, and a
            // failure only brings up an alert.
            oskit::device::PhotoAlbum::shared().UIImageWriteToSavedPhotosAlbum(picture, [weak](const NSError* error) {
                auto saved = weak.lock();
                if (!error || !saved) return;
                auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
                    std::nullopt, SettingsBoardLook::localized("Failed to save to system album"), UIAlertControllerStyle::alert);
                alert->addAction(UIAlertAction::actionWithTitle_style_handler(SettingsBoardLook::localized("OK"),
                                                                               UIAlertActionStyle::defaultStyle, nullptr));
                saved->presentViewController_animated_completion(alert, true);
            });
        }
        // The picture is turned upright first, so that the cropper takes its centred square from
        // the picture as the user sees it.
        board->presentCropper(ZODUtility::fixOrientation(picture));
    });
}

void MyDetailBoard_iPhone::presentCropper(std::shared_ptr<UIImage> picture)
{
    auto cropper = std::make_shared<ImageCropViewController>(
        std::move(picture), std::dynamic_pointer_cast<ImageCropViewControllerDelegate>(shared_from_this()));
    presentViewController_animated_completion(cropper, true);
}

void MyDetailBoard_iPhone::imageCropViewControllerDidCancelCrop(ImageCropViewController& controller)
{
    controller.dismissViewControllerAnimated_completion(true, [] { LoginModel::sharedInstance()->showWaterMarkView(); });
}

// Closes the cropper at once and leaves the slow work to a background queue. The file name is made
// here from the present time and carried through to the upload.
void MyDetailBoard_iPhone::imageCropViewController_didCropImage(ImageCropViewController& controller,
                                                               std::shared_ptr<UIImage> croppedImage)
{
    controller.dismissViewControllerAnimated_completion(true, [] { LoginModel::sharedInstance()->showWaterMarkView(); });
    const std::string fileName = AvatarUpload::fileName(oskit::Clock::current()->wallSeconds());
    std::weak_ptr<MyDetailBoard_iPhone> weak = std::static_pointer_cast<MyDetailBoard_iPhone>(shared_from_this());
    // Drawing and encoding take a while: off the main thread, then back to it for the upload.
    oskit::GlobalQueue::async([weak, croppedImage, fileName] {
        std::string jpeg;
        if (auto upright = ZODUtility::fixOrientation(croppedImage)) {
            // Scale 1 makes one point one pixel, so the result is 400 by 400 pixels. At a screen
            // scale of 3 it would be 1200 by 1200. The crop is already square, so the drawing does
            // not distort it.
            UIGraphicsBeginImageContextWithOptions({avatarPixels, avatarPixels}, true, 1);
            UIGraphicsGetCurrentContext()->drawImage_inRect(*upright, CGRectMake(0, 0, avatarPixels, avatarPixels));
            const auto square = UIGraphicsGetImageFromCurrentImageContext();
            UIGraphicsEndImageContext();
            const auto bytes = UIImageJPEGRepresentation(*square, avatarQuality);
            jpeg.assign(bytes.begin(), bytes.end());
        }
        // The upload shows tips and touches user_, so it starts on the main queue. The board is
        // locked only there, and if it has been closed the bytes are dropped.
        oskit::MainQueue::async([weak, fileName, jpeg = std::move(jpeg)] {
            if (auto board = weak.lock()) board->uploadPicture_withImageData(fileName, jpeg);
        });
    });
}

// Uploads the JPEG by way of a path in the temporary folder, then stores the resulting picture
// path in the user's record. Without login info it returns before a loading tip is shown.
void MyDetailBoard_iPhone::uploadPicture_withImageData(const std::string& fileName, const std::string& jpeg)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return;
    presentLoadingTips(SettingsBoardLook::localized("Uploading..."));
    std::weak_ptr<MyDetailBoard_iPhone> weak = std::static_pointer_cast<MyDetailBoard_iPhone>(shared_from_this());
    AvatarUpload::send(*info, fileName, jpeg, oskit::AppFolders::tmp() / fileName,
                       [weak](const std::optional<AvatarUpload::Outcome>& outcome) {
                           auto board = weak.lock();
                           if (!board) return;
                           // No outcome means the upload itself failed and gets a fixed text. An
                           // outcome that is not accepted brings its own message to show.
                           if (!outcome) {
                               board->presentFailureTips(SettingsBoardLook::localized("Upload failed"));
                           } else if (!outcome->accepted) {
                               board->presentFailureTips(outcome->message);
                           } else {
                               // The path goes into the record first, since the save sends the
                               // record. The loading tip is dismissed before saveUser, which may
                               // put up a failure tip that a later dismissal would take away.
                               board->user_->setPic(outcome->picturePath);
                               board->dismissTips();
                               board->saveUser();
                           }
                       });
}
