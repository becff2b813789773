#pragma once
// The description of a group: at most 200 characters (a longer text is cut to its first 200),
// with a counter; only the owner changes it.
#include <memory>

#include "ZULPro/view/contants/group/GroupTextEditorBoard.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITextView.h"

class GroupDescSettingBoard_iPhone : public GroupTextEditorBoard, public oskit::ui::UITextViewDelegate {
    OSKIT_CLASS(GroupDescSettingBoard_iPhone, GroupTextEditorBoard)

public:
    static constexpr std::size_t descLimit = 200;

    void onCreateViews() override;
    void textViewDidChange(oskit::ui::UITextView& textView) override;

    const std::shared_ptr<oskit::ui::UITextView>& desc() const { return desc_; }
    const std::shared_ptr<oskit::ui::UILabel>& tip() const { return tip_; }

protected:
    void save() override;
    void confirmed() override;

private:
    void showCount();

    std::shared_ptr<oskit::ui::UITextView> desc_;
    std::shared_ptr<oskit::ui::UILabel> tip_;
};
