#pragma once
// The user agreement page: the text of the app's resource "用户协议.txt".
#include <memory>

#include "oskit/board/Board.h"
#include "oskit/ui/UITextView.h"

class UserAgreementBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(UserAgreementBoard_iPhone, oskit::board::Board)

public:
    static constexpr const char* AGREEMENT_RESOURCE = "用户协议.txt";

    void onCreateViews() override;
    const std::shared_ptr<oskit::ui::UITextView>& desc() const { return desc_; }

private:
    std::shared_ptr<oskit::ui::UITextView> desc_;
};
