#pragma once
// The editor of one single-line field of the signed-in user's profile: position, mobile, office
// phone, e-mail or room number, chosen by its key.
#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/me/EditorBoard.h"
#include "oskit/ui/UITextField.h"

class XJUser;

class UserInfoSettingBoard_iPhone : public EditorBoard {
    OSKIT_CLASS(UserInfoSettingBoard_iPhone, EditorBoard)

public:
    // The record (the caller's own object, changed in place) and the key of the field to edit:
    // "JOB", "MOBILE", "OPHONE", "EMAIL" or "ROOMNUM".
    void setEditInfo(std::shared_ptr<XJUser> user, std::string editInfo);

    void onCreateViews() override;
    void onDeleteViews() override;

    const std::shared_ptr<oskit::ui::UITextField>& textField() const { return textField_; }

private:
    struct Field;
    static const Field* fieldOfKey(const std::string& key);

    void textChanged();
    void save();
    void saveResult(const std::any& object);

    std::shared_ptr<XJUser> user_;
    std::string editInfo_;
    std::shared_ptr<oskit::ui::UITextField> textField_;
};
