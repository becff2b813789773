#pragma once
// The organisation board used as a contact picker. What stands of it so far: the picking mode and
// the completion that receives the chosen users' ids; confirm() hands them over and closes the
// board. Browsing the organisation is not built yet.

#include <functional>
#include <string>
#include <vector>

#include "oskit/board/Board.h"

class XJOrganizationsBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(XJOrganizationsBoard_iPhone, oskit::board::Board)

public:
    using SureBlock = std::function<void(const std::vector<std::string>& userIDs)>;

    bool isSelectMode() const { return isSelectMode_; }
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    void setSureBlock(SureBlock block) { sureBlock_ = std::move(block); }

    void onCreateViews() override;
    // The user confirmed these users: the completion gets them and the board goes back.
    void confirm(const std::vector<std::string>& userIDs);

private:
    bool isSelectMode_ = false;
    SureBlock sureBlock_;
};
