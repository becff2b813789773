#pragma once
// The conversation list's navigation title: the tab's title, or the state of the connection to
// the messaging server with a spinning indicator while something is under way. Its data is the
// state number (an int): 0 "Not connected", 1 "Connecting", 2 "Getting message...", 3 "Message";
// any other value leaves it as it is. It only draws.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UILabel.h"

class NetWorkStatusView_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(NetWorkStatusView_iPhone, oskit::board::BoardCell)

public:
    static constexpr int NOT_CONNECTED = 0;
    static constexpr int CONNECTING = 1;
    static constexpr int GETTING_MESSAGE = 2;
    static constexpr int MESSAGE = 3;

    explicit NetWorkStatusView_iPhone(oskit::ui::CGRect frame = {0, 0, 160, 40});

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    // The same state again changes nothing.
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    const std::shared_ptr<oskit::ui::UIActivityIndicatorView>& indicator() const { return indicator_; }
    const std::shared_ptr<oskit::ui::UILabel>& status() const { return status_; }

private:
    std::shared_ptr<oskit::ui::UIActivityIndicatorView> indicator_;
    std::shared_ptr<oskit::ui::UILabel> status_;
};
