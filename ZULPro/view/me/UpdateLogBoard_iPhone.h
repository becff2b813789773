#pragma once
// The update log page of the About screen: one text.
#include <memory>

#include "oskit/board/Board.h"
#include "oskit/ui/UITextView.h"

class UpdateLogBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(UpdateLogBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
    const std::shared_ptr<oskit::ui::UITextView>& desc() const { return desc_; }

private:
    std::shared_ptr<oskit::ui::UITextView> desc_;
};
