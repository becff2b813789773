#pragma once
// The picture of a group being created: one of seven built-in pictures, or a photo taken with
// the camera or picked from the album. The current choice shows large at the top; "OK" hands it
// back (a built-in picture's name, or the picture itself) and closes the board, the back button
// "Cancel" closes it without a result. Nothing is uploaded or stored here.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class GroupImageSettingBoard_iPhone : public oskit::board::Board, public oskit::ui::UIImagePickerControllerDelegate {
    OSKIT_CLASS(GroupImageSettingBoard_iPhone, oskit::board::Board)

public:
    using Choice = std::variant<std::string, std::shared_ptr<oskit::ui::UIImage>>;
    using OkBlock = std::function<void(const Choice& choice)>;

    static constexpr const char* DEFAULT_IMAGE = "chat_group";
    static constexpr double TILE = 70;

    GroupImageSettingBoard_iPhone();

    // Set by the opener before the push.
    void setSelectedImageName(std::optional<std::string> name) { selectedImageName_ = std::move(name); }
    const std::optional<std::string>& selectedImageName() const { return selectedImageName_; }
    void setSelectedImage(std::shared_ptr<oskit::ui::UIImage> image) { selectedImage_ = std::move(image); }
    void setOkBlock(OkBlock block) { okBlock_ = std::move(block); }

    void onCreateViews() override;

    // The camera tile (index 0) opens the photo menu; a picture's tile chooses it.
    void imageSelect(long tag);
    void photoClick();
    void okClick();

    void imagePickerController_didFinishPickingMediaWithInfo(oskit::ui::UIImagePickerController& picker,
                                                             const oskit::ui::UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker) override;

    const std::vector<std::string>& imageList() const { return imageList_; }
    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::vector<std::shared_ptr<oskit::ui::UIButton>>& tiles() const { return tiles_; }
    const std::shared_ptr<oskit::ui::UIButton>& next() const { return next_; }

private:
    void markTile(long tag);
    void presentPicker(oskit::ui::UIImagePickerControllerSourceType source);
    void setStatusBarHidden(bool hidden);
    void showPhoto(const std::shared_ptr<oskit::ui::UIImage>& photo, bool fromCamera);
    void close();

    std::vector<std::string> imageList_;
    std::optional<std::string> selectedImageName_;
    std::shared_ptr<oskit::ui::UIImage> selectedImage_;
    OkBlock okBlock_;
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> tip_;
    std::vector<std::shared_ptr<oskit::ui::UIButton>> tiles_;
    std::shared_ptr<oskit::ui::UIButton> next_;
};
