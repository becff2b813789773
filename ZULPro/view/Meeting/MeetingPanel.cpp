/*
 * Gives the meeting forms their shared table, button, participant text and back button, so that
 * they look alike. The functions keep no state; they work on the board passed in, the screen's
 * size or the current language.
 */
#include "ZULPro/view/Meeting/MeetingPanel.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

std::shared_ptr<UITableView> MeetingPanel::addTable(oskit::board::Board& board, double rowHeight)
{
    const CGRect bounds = board.view()->bounds();
    auto table = PlainListTable::addTo(board, rowHeight, CGRect{0, 0, bounds.size.width, bounds.size.height - 64});
    table->setScrollEnabled(false);
    return table;
}

std::shared_ptr<UIButton> MeetingPanel::blueButton(const std::string& title, double y, std::function<void()> touched)
{
    // 60 points stay free on either side: on a screen 375 wide the button is 255 wide.
    const double width = UIScreen::mainScreen().bounds().size.width - 120;
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setFrame(CGRect{60, y, width, 40});
    button->setBackgroundColor(AppLook::blueColor());
    button->layer().cornerRadius = 5;
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    button->addTarget_action_forControlEvents([touched = std::move(touched)](UIControl&) { touched(); },
                                              UIControlEventTouchUpInside);
    return button;
}

// Null entries are skipped without a separator, but a user without a name still takes a place:
// "Bo", no name, "Cy" gives "Bo、、Cy".
std::string MeetingPanel::namesOf(const std::vector<std::shared_ptr<XJUser>>& users)
{
    std::string names;
    for (const auto& user : users) {
        if (!user) continue;
        if (!names.empty()) names += "、";
        names += user->name().value_or("");
    }
    return names;
}

void MeetingPanel::titleBackButton(oskit::board::Board& board)
{
    // A left item of the board's own would take the place of the system's back button, so it is
    // removed first.
    board.navigationItem()->setLeftBarButtonItem(nullptr);
    auto* navigation = board.navigationController();
    if (!navigation) return;
    const auto& boards = navigation->viewControllers();
    // The title of a back button belongs to the board underneath, not to the one showing it. The
    // search starts at 1 because the bottom board has nothing below it.
    for (std::size_t i = 1; i < boards.size(); ++i) {
        if (boards[i].get() != &board) continue;
        boards[i - 1]->navigationItem()->setBackBarButtonItem(
            std::make_shared<UIBarButtonItem>(oskit::L("Back"), UIBarButtonItemStyle::plain));
    }
}

double MeetingPanel::fieldLeft()
{
    // Searching for a part of the text also accepts a language with a region, such as
    // "zh-Hans-CN". An unknown language gets the wider 160.
    return ZODUtility::currentLanguage().value_or("").find("zh-Hans") != std::string::npos ? 120 : 160;
}
