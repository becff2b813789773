#pragma once
// The signed-in user's own profile: avatar, name, gender, birthday, QR code, department,
// position, phones, e-mail and room number. Every change goes to the server as the whole record;
// the board redraws from the details the server sends back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/me/ImageCropViewController.h"
#include "ZULPro/view/me/EditorBoard.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIImagePickerControllerDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"

class XJUser;

class MyDetailBoard_iPhone : public EditorBoard,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate,
                             public oskit::ui::UIImagePickerControllerDelegate,
                             public ImageCropViewControllerDelegate {
    OSKIT_CLASS(MyDetailBoard_iPhone, EditorBoard)

public:
    // Bits of the profile rights mask.
    static constexpr std::int64_t phonesRight = 1;
    static constexpr std::int64_t positionRight = 2;
    static constexpr std::int64_t avatarRight = 8;

    // The department chooser lives with the organisation screens, above this library; the app
    // installs how to make it for the user's record.
    using DepartmentChooserMaker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJUser>)>;
    static void setDepartmentChooserMaker(DepartmentChooserMaker maker);

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    void initData();
    void getUserInfo();
    void onGetUserInfo(const std::shared_ptr<XJUser>& fetched);
    void onSetUserInfo();
    void showGenderSheet();
    void showDataPicker();
    void timeWasSelected_element(double picked);
    void avatarClick();
    // Sends the prepared picture to the web server and saves the path it answers in the record.
    void uploadPicture_withImageData(const std::string& fileName, const std::string& jpeg);

    void imagePickerController_didFinishPickingMediaWithInfo(oskit::ui::UIImagePickerController& picker,
                                                             const oskit::ui::UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker) override;
    void imageCropViewControllerDidCancelCrop(ImageCropViewController& controller) override;
    void imageCropViewController_didCropImage(ImageCropViewController& controller,
                                              std::shared_ptr<oskit::ui::UIImage> croppedImage) override;

    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::string& departMent() const { return departMent_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIButton>& avatarButton() const { return avatarButton_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    // The rights of the session's login info; the avatar's from the saved copy.
    static bool sessionMay(std::int64_t right);
    static bool savedRightsMay(std::int64_t right);
    std::string valueOfRow(const std::string& title) const;
    bool rowOpens(const std::string& title) const;
    void editField(const std::string& key);
    void saveUser() { EditorBoard::saveUser(user_); }
    void afterDelay(std::function<void(MyDetailBoard_iPhone&)> step);
    void presentPicker(oskit::ui::UIImagePickerControllerSourceType source);
    void presentCropper(std::shared_ptr<oskit::ui::UIImage> picture);

    std::vector<std::vector<std::string>> titleArray_;
    std::string departMent_;
    static DepartmentChooserMaker& departmentChooserMaker();

    std::shared_ptr<XJUser> user_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIButton> avatarButton_;
};
