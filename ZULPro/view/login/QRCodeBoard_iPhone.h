#pragma once
// The confirmation of a desktop client's login request scanned from its QR code: "Login" sends
// the confirmation with the request's id, "Cancel login" and "Close" send nothing; each returns to
// the first board of the stack.

#include <cstdint>
#include <string>

#include "oskit/board/Board.h"

class QRCodeBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(QRCodeBoard_iPhone, oskit::board::Board)

public:
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }

    void onCreateViews() override;

    void loginBtnClick();
    void cancelBtnClick();

private:
    void createButton(const std::string& title, std::uint32_t colour, oskit::ui::CGFloat bottomGap,
                      void (QRCodeBoard_iPhone::*action)());

    std::string guid_;
};
