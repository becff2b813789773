/*
 * Shows the picture choices for a group and hands the chosen one to okBlock_. The current choice
 * lives in two places: selectedImageName_ holds a name while a built-in picture is chosen, and
 * when it is empty the image in icon_ is the choice. Tile taps pass through imageSelect; photos
 * travel from photoClick through presentPicker and the picker's delegate calls to showPhoto.
 * okClick reads the name first, so whatever changes the icon must also set or clear the name. The
 * opener's name or image is read once, in onCreateViews.
 */
#include "ZULPro/view/contants/group/GroupImageSettingBoard_iPhone.h"

#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;
using namespace oskit::ui;

namespace {

// The constructor builds the names "group_image1" to "group_image7" from this count, so raising it
// needs a matching picture resource for each new number.
constexpr int kBuiltInPictures = 7;
constexpr long kPreviewTag = 100;
constexpr double kBorder = 2;
constexpr double kPhotoQuality = 0.2;

UIColor chosenBorderColour() { return UIColor::colorWithRGBHex(0x47D5FA); }

// Half the width as radius makes a circle of a square view: a 70-point tile gets 35. The frame
// must therefore be set before this call. The colour is set even when the border is 0 wide, which
// lets markTile switch the ring by width alone.
void ring(UIView& view, bool chosen)
{
    view.layer().cornerRadius = view.frame().size.width / 2;
    view.layer().masksToBounds = true;
    view.layer().borderWidth = chosen ? kBorder : 0;
    view.layer().borderColor = chosenBorderColour();
}

}  // namespace

// Index 0 is the camera tile and indexes 1 to 7 are pictures. onCreateViews uses the index as the
// button's tag, and imageSelect turns the tag back into a name, so the order here matters.
GroupImageSettingBoard_iPhone::GroupImageSettingBoard_iPhone()
{
    imageList_.push_back("takephoto");
    for (int n = 1; n <= kBuiltInPictures; ++n) imageList_.push_back("group_image" + std::to_string(n));
}

void GroupImageSettingBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    setTitleString(L("Edit group profile"));
    showNavigationBarAnimated(false);
    // The board owns the buttons and the buttons keep these closures; a shared pointer captured
    // here would form a cycle and the board would not be freed.
    auto weak = std::weak_ptr<GroupImageSettingBoard_iPhone>(
        std::static_pointer_cast<GroupImageSettingBoard_iPhone>(shared_from_this()));
    ZODUtility::setTitleBackButton_viewController_action(L("Cancel"), *this, [weak] {
        if (auto board = weak.lock()) board->close();
    });

    const double width = UIScreen::mainScreen().bounds().size.width;
    icon_ = std::make_shared<UIImageView>(CGRect{{(width - TILE) / 2, 60}, {TILE, TILE}});
    icon_->setContentMode(UIViewContentMode::scaleAspectFill);
    icon_->setTag(kPreviewTag);
    ring(*icon_, true);
    // A name wins over an image when the opener set both. With neither, the default is stored as
    // the choice too, so "OK" without a tap returns "chat_group"; that name has no tile, so no
    // tile is ringed then.
    if (selectedImageName_) {
        icon_->setImage(UIImage::imageNamed(*selectedImageName_));
    } else if (selectedImage_) {
        icon_->setImage(selectedImage_);
    } else {
        selectedImageName_ = DEFAULT_IMAGE;
        icon_->setImage(UIImage::imageNamed(DEFAULT_IMAGE));
    }
    view()->addSubview(icon_);

    tip_ = std::make_shared<UILabel>(CGRect{{(width - 200) / 2, 150}, {200, 30}});
    tip_->setText(L("Select avatar"));
    tip_->setTextColor(UIColor::grayColor());
    tip_->setFont(UIFont::systemFontOfSize(15));
    tip_->setTextAlignment(NSTextAlignment::center);
    view()->addSubview(tip_);

    // Four tiles a row with equal gaps.
    const double gap = (width - 4 * TILE) / 5;
    // With a width of 375 the gap is (375 - 280) / 5 = 19 and top is 150 + 30 + 20 = 200. The
    // eight tiles fill two rows, at y 200 and 289; tile 5 stands in column 1, at x = 70 + 19 * 2 =
    // 108.
    const double top = tip_->frame().origin.y + tip_->frame().size.height + 20;
    double lastRowY = top;
    for (std::size_t i = 0; i < imageList_.size(); ++i) {
        const double column = static_cast<double>(i % 4);
        const double y = top + (gap + TILE) * static_cast<double>(i / 4);
        auto tile = UIButton::buttonWithType(UIButtonType::custom);
        tile->setFrame({{column * TILE + gap * (column + 1), y}, {TILE, TILE}});
        tile->setImage_forState(UIImage::imageNamed(imageList_[i]), UIControlStateNormal);
        tile->setTag(static_cast<long>(i));
        // An empty optional equals no string, so when the opener gave a photo instead of a name
        // all tiles start without a ring.
        ring(*tile, selectedImageName_ == imageList_[i]);
        tile->addTarget_action_forControlEvents(
            [weak, tag = static_cast<long>(i)](UIControl&) {
                if (auto board = weak.lock()) board->imageSelect(tag);
            },
            UIControlEventTouchUpInside);
        view()->addSubview(tile);
        tiles_.push_back(tile);
        lastRowY = y;
    }

    next_ = UIButton::buttonWithType(UIButtonType::custom);
    // Placed from the last row rather than from a fixed position, so it moves down if pictures are
    // added: with the last row at 289 it starts at 289 + 70 + 40 = 399.
    next_->setFrame({{20, lastRowY + TILE + 20 + 20}, {width - 40, 40}});
    next_->setBackgroundColor(UIColor::colorWithRGBHex(0x136AD5));
    next_->layer().cornerRadius = 5;
    next_->setTitle_forState(L("OK"), UIControlStateNormal);
    next_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    next_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->okClick();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(next_);
}

void GroupImageSettingBoard_iPhone::imageSelect(long tag)
{
    // Opening the photo menu leaves the present choice and its ring alone; they change when a
    // photo really arrives in showPhoto.
    if (tag < 1) {
        photoClick();
        return;
    }
    if (tag >= static_cast<long>(imageList_.size())) return;
    markTile(tag);
    selectedImageName_ = imageList_[static_cast<std::size_t>(tag)];
    icon_->setImage(UIImage::imageNamed(*selectedImageName_));
}

void GroupImageSettingBoard_iPhone::markTile(long tag)
{
    // A tag that no tile has, such as -1, clears all the rings; showPhoto uses this because a
    // photo has no tile.
    for (const auto& tile : tiles_) tile->layer().borderWidth = tile->tag() == tag ? kBorder : 0;
}

void GroupImageSettingBoard_iPhone::photoClick()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, std::nullopt,
                                                                                   UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = std::weak_ptr<GroupImageSettingBoard_iPhone>(
        std::static_pointer_cast<GroupImageSettingBoard_iPhone>(shared_from_this()));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Camera"), UIAlertActionStyle::defaultStyle,
                                                                  [weak](UIAlertAction&) {
                                                                      auto board = weak.lock();
                                                                      // Where the device has no camera the menu entry does
                                                                      // nothing, because a picker must not be given a
                                                                      // source that is unavailable.
                                                                      if (board && UIImagePickerController::isSourceTypeAvailable(
                                                                                       UIImagePickerControllerSourceType::camera))
                                                                          board->presentPicker(UIImagePickerControllerSourceType::camera);
                                                                  }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Select from album"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
            if (auto board = weak.lock()) {
                // The status bar is hidden for the album alone. Both delegate methods show it
                // again, whichever source was used, so a new way out of the picker has to do the
                // same.
                board->setStatusBarHidden(true);
                board->presentPicker(UIImagePickerControllerSourceType::photoLibrary);
            }
        }));
    presentViewController_animated_completion(sheet, true);
}

void GroupImageSettingBoard_iPhone::presentPicker(UIImagePickerControllerSourceType source)
{
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(source);
    // A group picture is a still picture: the camera offers photos only, not video.
    picker->setMediaTypes({UIImagePickerController::kUTTypeImage});
    // Editing lets the user crop, which is why the finish handler looks for an edited image first.
    picker->setAllowsEditing(true);
    picker->setPickerDelegate(std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(shared_from_this()));
    picker->navigationBar()->setTintColor(UIColor::whiteColor());
    picker->navigationBar()->setBarTintColor(UIColor::colorWithRGBHex(0x1B6ACD));
    picker->navigationBar()->setShadowImage(UIImage::imageWithColor(UIColor::clearColor(), {1, 1}));
    presentViewController_animated_completion(picker, true);
}

void GroupImageSettingBoard_iPhone::setStatusBarHidden(bool hidden)
{
    // The flag is held by the root board, so it is changed there before this board asks for the
    // status bar to be updated.
    if (auto root = AppRootBoard::shared()) root->setIsStatusBarHide(hidden);
    setNeedsStatusBarAppearanceUpdate();
}

void GroupImageSettingBoard_iPhone::imagePickerControllerDidCancel(UIImagePickerController& picker)
{
    setStatusBarHidden(false);
    picker.dismissViewControllerAnimated_completion(true, nullptr);
}

void GroupImageSettingBoard_iPhone::imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                                       const UIImagePickerMediaInfo& info)
{
    setStatusBarHidden(false);
    // The source is read now and captured by value, since the completion runs later and should not
    // depend on the picker.
    const bool fromCamera = picker.sourceType() == UIImagePickerControllerSourceType::camera;
    auto picture = info.editedImage ? info.editedImage : info.originalImage;
    auto weak = std::weak_ptr<GroupImageSettingBoard_iPhone>(
        std::static_pointer_cast<GroupImageSettingBoard_iPhone>(shared_from_this()));
    // The photo is shown after the picker has gone, so that a save failure alert from showPhoto is
    // not presented while the picker is still closing.
    picker.dismissViewControllerAnimated_completion(true, [weak, picture, fromCamera] {
        auto board = weak.lock();
        if (board && picture) board->showPhoto(ZODUtility::fixOrientation(picture), fromCamera);
    });
}

void GroupImageSettingBoard_iPhone::showPhoto(const std::shared_ptr<UIImage>& photo, bool fromCamera)
{
    if (!photo) return;
    if (fromCamera) {
        auto weak = std::weak_ptr<GroupImageSettingBoard_iPhone>(
            std::static_pointer_cast<GroupImageSettingBoard_iPhone>(shared_from_this()));
        // A camera shot is not in the album yet, unlike a picked picture. Saving runs beside the
        // choice: if it fails the user is told, but the photo stays chosen.
        oskit::device::PhotoAlbum::shared().UIImageWriteToSavedPhotosAlbum(photo, [weak](const NSError* error) {
            auto board = weak.lock();
            if (!error || !board) return;
            auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
                std::nullopt, L("Failed to save to system album"), UIAlertControllerStyle::alert);
            alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle));
            board->presentViewController_animated_completion(alert, true);
        });
    }
    // Shown as it will be sent: a small JPEG.
    const auto compressed = UIImage::imageWithData(UIImageJPEGRepresentation(*photo, kPhotoQuality));
    icon_->setImage(compressed ? compressed : photo);
    // Clearing the name is what makes okClick return the icon's image; with an old name left here,
    // "OK" would return the earlier built-in picture.
    selectedImageName_ = std::nullopt;
    markTile(-1);
}

void GroupImageSettingBoard_iPhone::okClick()
{
    if (okBlock_) {
        if (selectedImageName_) {
            okBlock_(*selectedImageName_);
        } else {
            okBlock_(icon_->image());
        }
    }
    close();
}

void GroupImageSettingBoard_iPhone::close()
{
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}
