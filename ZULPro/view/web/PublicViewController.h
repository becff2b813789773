#pragma once
// A public account's screen. What stands of it so far: the account it is opened on (application
// code and account details), with the account's name as its title.

#include <string>

#include "ZULPro/view/web/PublicDetailModel.h"
#include "oskit/board/Board.h"

class PublicViewController : public oskit::board::Board {
    OSKIT_CLASS(PublicViewController, oskit::board::Board)

public:
    const std::string& appcode() const { return appcode_; }
    void setAppcode(std::string code) { appcode_ = std::move(code); }
    const PublicDetailModel& detailModel() const { return detailModel_; }
    void setDetailModel(PublicDetailModel model) { detailModel_ = std::move(model); }

    void onCreateViews() override;

private:
    std::string appcode_;
    PublicDetailModel detailModel_;
};
