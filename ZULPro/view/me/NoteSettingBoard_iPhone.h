#pragma once
// The editor of the signed-in user's signature ("What's up"): at most 50 characters, saved with
// the whole record; read-only without the signature right.
#include <memory>

#include "ZULPro/view/me/EditorBoard.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITextView.h"

class XJUser;

class NoteSettingBoard_iPhone : public EditorBoard, public oskit::ui::UITextViewDelegate {
    OSKIT_CLASS(NoteSettingBoard_iPhone, EditorBoard)

public:
    static constexpr std::size_t noteLimit = 50;
    // Bit of the login info's profile rights that lets the user change the signature.
    static constexpr std::int64_t signatureRight = 4;

    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }

    void onCreateViews() override;
    void onDeleteViews() override;
    void textViewDidChange(oskit::ui::UITextView& textView) override;

    const std::shared_ptr<oskit::ui::UITextView>& desc() const { return desc_; }
    const std::shared_ptr<oskit::ui::UILabel>& tip() const { return tip_; }

private:
    bool maySign() const;
    void showCount();
    void save();
    void saveResult(const std::any& object);

    std::shared_ptr<XJUser> user_;
    std::shared_ptr<oskit::ui::UITextView> desc_;
    std::shared_ptr<oskit::ui::UILabel> tip_;
};
