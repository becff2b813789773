#pragma once
// "Edit group profile": creates a permanent group in three steps. The user types the name and
// may choose a picture; "Next" opens the contact picker for the members; once they are chosen,
// the picture (if any) is uploaded to the company web server and the group is created with the
// name, the uploaded picture's path and the members (the user among them). When the server
// confirms this board's own creation, the board gives its place in the stack to the new
// group's chat. While a creation is under way "Next" does nothing, so it is sent once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITextField.h"

class CreateGroupNameBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(CreateGroupNameBoard_iPhone, oskit::board::Board)

public:
    static constexpr std::size_t nameLimit = 20;
    static constexpr std::size_t memberLimit = 1000;

    void onCreateViews() override;
    void onDeleteViews() override;

    // The picture chooser, with what `icon` shows now.
    void chooseIcon();
    // Checks the name, then opens the contact picker.
    void next();
    // The picker's ids: the members with the user, then the upload or the creation.
    void membersChosen(const std::vector<std::string>& userIDs);
    void uploadPicture_withImageData(const std::string& fileName, const std::string& png);
    void onCreateGroupDone(const oskit::Notification& note);

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UITextField>& nameField() const { return nameField_; }
    const std::shared_ptr<oskit::ui::UIButton>& nextButton() const { return next_; }
    const std::optional<std::string>& selectedImageName() const { return selectedImageName_; }
    const std::vector<std::string>& selectedUsers() const { return selectedUsers_; }
    bool isCreating() const { return creating_; }

private:
    std::weak_ptr<CreateGroupNameBoard_iPhone> weakSelf();
    void create(const std::string& picturePath);
    void setCreating(bool on);
    void openChat(const std::string& groupID, const std::string& name);

    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UITextField> nameField_;
    std::shared_ptr<oskit::ui::UIButton> next_;
    std::optional<std::string> selectedImageName_;
    std::shared_ptr<oskit::ui::UIImage> selectedImage_;
    std::vector<std::string> selectedUsers_;
    bool creating_ = false;
    std::string nameSent_;
};
