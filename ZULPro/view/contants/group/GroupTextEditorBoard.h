#pragma once
// What the three editors of a group's texts share (name, description, the user's own
// nickname): the group they edit, whether the user may edit it, the "Save" button, and the
// answer to their own change: only after this editor sent one, and only for its group. A
// success updates the record the editor was given, says "Modify successfully" and closes the
// editor a second later; a failure leaves it open for another try.
#include <memory>
#include <string>

#include "ZULPro/view/me/EditorBoard.h"
#include "oskit/foundation/Notification.h"

class XJGroup;

class GroupTextEditorBoard : public EditorBoard {
    OSKIT_CLASS(GroupTextEditorBoard, EditorBoard)

public:
    // The longest name or nickname, in UTF-16 units.
    static constexpr std::size_t nameLimit = 20;

    void setGroup(std::shared_ptr<XJGroup> group) { group_ = std::move(group); }
    const std::shared_ptr<XJGroup>& group() const { return group_; }
    void setCanEdit(bool on) { canEdit_ = on; }
    bool canEdit() const { return canEdit_; }

    void onDeleteViews() override;

protected:
    // Background, title, back button; when the user may edit, the answer's observation and the
    // disabled "Save" that calls save().
    void setUpEditor(const std::string& titleKey, const std::string& doneAction);
    // Waits for the answer when the facade took the change.
    void changeSent(std::int64_t facadeResult);
    // "Content length exceeds limits (1~20 characters)" unless the text is 1 to 20 units long.
    bool nameLengthAccepted(const std::string& text);

    virtual void save() = 0;
    // The change is confirmed: keep the text in the given record.
    virtual void confirmed() = 0;

    std::shared_ptr<XJGroup> group_;

private:
    void onDone(const oskit::Notification& note);

    bool canEdit_ = false;
    bool waiting_ = false;
};
