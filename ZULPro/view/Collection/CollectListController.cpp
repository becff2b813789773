/*
 * Lists the favourites, newest first, and opens, deletes and redraws them. When the fetch is
 * reported done, getCollectMsg rebuilds collectArray_, typeArr_ and cellFrameArr_ from the store
 * in one order, so an index means the same favourite in all three. A favourite takes two table
 * rows, its own and a spacer below it, which is why row numbers are halved throughout. Deleting
 * sends a request and fetches again, leaving the arrays to that rebuild. The detail screen is
 * given the row's frame object and builds its row through rowForKind as well.
 */
#include "ZULPro/view/Collection/CollectListController.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/Collection/CollectAttachCell.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectDetailController.h"
#include "ZULPro/view/Collection/CollectLocationCell.h"
#include "ZULPro/view/Collection/CollectMessageCell.h"
#include "ZULPro/view/Collection/CollectPicCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/CollectSoundCell.h"
#include "ZULPro/view/Collection/CollectTextCell.h"
#include "ZULPro/view/Collection/CollectVideoCell.h"
#include "ZULPro/view/Collection/CollectViewers.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "oskit/ui/UITipsView.h"

using oskit::L;

using namespace oskit::ui;

namespace {

// Names the delayed reload for the main queue; scheduling and cancelling have to use the same key,
// or a burst would no longer merge.
constexpr const char* kReloadPerform = "reloadView";

// The creation date is text and is compared as a number, because as text "9" would count as later
// than "10".
std::int64_t timeOf(const XJColloect& collect) { return oskit::NumberText::longLongValue(collect.createDate().value_or("")); }

// Compares the screen size both ways round, so 812 x 375 matches as well as 375 x 812. Other sizes
// count as plain and lose no 34 points at the bottom.
bool isNotchedScreen()
{
    const auto size = UIScreen::mainScreen().bounds().size;
    const auto is = [&](double w, double h) { return (size.width == w && size.height == h) || (size.width == h && size.height == w); };
    return is(375, 812) || is(414, 896);
}

// The cast gives null both when no cell is waiting and when the waiting one has another class; a
// new cell is made in either case, so the result is never null.
template <class Cell>
std::shared_ptr<Cell> reuse(UITableView& tableView, const std::string& identifier)
{
    auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    return cell ? cell : std::make_shared<Cell>(UITableViewCellStyle::defaultStyle, identifier);
}

}  // namespace

CollectListController::~CollectListController()
{
    // Both the observers and a reload still waiting are registered under this, so they have to go
    // before the address becomes invalid.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

void CollectListController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    setTitle(L("My favorite"));
    // The frame stays empty here; reloadTableFooterView sets it once the favourites are known,
    // since it differs between a filled and an empty list.
    tableView_ = UITableView::create(CGRectZero, UITableViewStyle::plain);
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    tableView_->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    view()->addSubview(tableView_);
    std::weak_ptr<CollectListController> weak = std::static_pointer_cast<CollectListController>(self);
    oskit::NotificationCenter::defaultCenter().addObserver(this, CollectCellFrame::DOWN_OK(), nullptr, [weak](const oskit::Notification&) {
        if (auto screen = weak.lock()) screen->handleNotification_CollectCellFrame_DOWN_OK();
    });
    handleSignals();
    XJIM::getInstance().getCollectMsg();
}

void CollectListController::viewWillAppear(bool)
{
    // Coming back from the detail screen runs this again; the flag prevents a second registration.
    // The observers stay until the destructor.
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<CollectListController> weak = std::static_pointer_cast<CollectListController>(shared_from_this());
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_GET_COLLECTMSG_DONE(), nullptr, [weak](const oskit::Notification&) {
        if (auto screen = weak.lock()) screen->getCollectMsg();
    });
    center.addObserver(this, XJActions::ACTION_REMOVE_COLLECTMSG_DONE(), nullptr, [weak](const oskit::Notification& note) {
        const auto* removed = std::any_cast<std::string>(&note.object);
        if (auto screen = weak.lock()) screen->removeCollectMsgFromeServer(removed ? *removed : std::string());
    });
}

void CollectListController::viewWillDisappear(bool) { oskit::NotificationCenter::defaultCenter().post("VoiceMessageStopPlay"); }

void CollectListController::sortedCollectMessage(std::vector<std::shared_ptr<XJColloect>>& collects)
{
    // Being stable, the sort leaves favourites of equal time in store order. The comparison has to
    // remain strict, because with >= equal times would break the ordering that std::stable_sort
    // requires.
    std::stable_sort(collects.begin(), collects.end(), [](const auto& a, const auto& b) { return timeOf(*a) > timeOf(*b); });
}

void CollectListController::getCollectMsg()
{
    collectArray_ = XJDataHelper::getCollects();
    // Sorting comes before the other two arrays are filled, since they are pushed in the order of
    // collectArray_ and later read by the same index.
    sortedCollectMessage(collectArray_);
    typeArr_.clear();
    cellFrameArr_.clear();
    // The show type follows from the attachments stored under the favourite's id. It is kept as
    // decimal text and read back with std::stol, which throws on text that holds no number.
    for (const auto& collect : collectArray_)
        typeArr_.push_back(std::to_string(CollectShowType::of(XJDataHelper::getAttachs(collect->ID()))));
    for (std::size_t i = 0; i < collectArray_.size(); ++i)
        cellFrameArr_.push_back(addCollectCellFrame(collectArray_[i], std::stol(typeArr_[i])));
    reloadTableFooterView();
}

std::shared_ptr<CollectCellFrame> CollectListController::addCollectCellFrame(const std::shared_ptr<XJColloect>& collect, long showType)
{
    auto cellFrame = CollectCellFrame::init();
    cellFrame->setShowType(showType);
    cellFrame->setCollect(collect);
    // Read after setCollect, because the content is measured for the favourite. A content height
    // of 200 gives a cell height of 335.
    cellFrame->setCellHeight(cellFrame->contentF().size.height + 135);
    // A sender missing from the stored users still shows with the favourite's id and name.
    auto user = XJDataHelper::getUserByID(collect->sendID());
    if (!user) user = std::make_shared<XJUser>();
    user->setID(collect->sendID());
    // A stored name wins; the name saved with the favourite fills in just when the stored one is
    // missing or empty.
    if (user->name().value_or("").empty()) user->setName(collect->sendName());
    cellFrame->setUser(user);
    return cellFrame;
}

void CollectListController::reloadTableFooterView()
{
    const auto screen = UIScreen::mainScreen().bounds().size;
    const double viewHeight = view()->bounds().size.height;
    if (!collectArray_.empty()) {
        // A filled list is set in by 10 points at the left, right and top: a screen 375 wide gives
        // a table 355 wide.
        tableView_->setFrame(CGRectMake(10, 10, screen.width - 20, viewHeight - 64 - 20));
        tableView_->setTableFooterView(std::make_shared<UIView>());
    } else {
        // An empty list takes the full width. On a 375 x 812 screen the height is 812 - 64 - 34 =
        // 714.
        tableView_->setFrame(CGRectMake(0, 0, screen.width, screen.height - 64 - (isNotchedScreen() ? 34 : 0)));
        // With no rows to show, the footer is what fills the table, so the placeholder goes there.
        tableView_->setTableFooterView(emptyFooter());
    }
    tableView_->reloadData();
}

std::shared_ptr<UIView> CollectListController::emptyFooter()
{
    const auto screen = UIScreen::mainScreen().bounds().size;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, screen.width, view()->bounds().size.height - 64 - 44));
    const double height = screen.height - (isNotchedScreen() ? 34 : 0);
    // Centres the placeholder vertically. For a screen height of 812, height is 778 and top is
    // (778 - 64 - 44 - 68 - 120) / 2 = 241, which puts the label at 241 + 72 + 5 = 318.
    const double top = (height - 64 - 44 - 68 - 120) / 2;
    auto picture = std::make_shared<UIImageView>(CGRectMake((screen.width - 74) / 2, top, 74, 68));
    picture->setImage(UIImage::imageNamed("collectionBackView"));
    auto label = std::make_shared<UILabel>(CGRectMake((screen.width - 150) / 2, top + 72 + 5, 150, 30));
    label->setText(L("No favorite"));
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    footer->addSubview(picture);
    footer->addSubview(label);
    return footer;
}

// Three favourites make rows 0 to 5: the favourites in 0, 2 and 4, the spacers in 1, 3 and 5.
long CollectListController::tableView_numberOfRowsInSection(UITableView&, long) { return static_cast<long>(collectArray_.size() * 2); }

// Kinds that show pictures or video take the measured height, the others a fixed one. The default
// of 0 collapses the kinds for which rowForKind returns an empty cell.
double CollectListController::rowHeightOf(long showType, const CollectCellFrame& cellFrame)
{
    switch (showType) {
    case CollectShowType::TEXT: return 180;
    case CollectShowType::VOICE: return 150;
    case CollectShowType::FILES:
    case CollectShowType::LOCATION: return 220;
    case CollectShowType::VIDEO:
    case CollectShowType::PICTURE:
    case CollectShowType::MIXED: return cellFrame.cellHeight();
    default: return 0;
    }
}

CGFloat CollectListController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row / 2);
    // Row 4 gives index 2 and its frame; row 5 also gives 2 but is odd, so a spacer. An index past
    // the frames counts as a spacer too, and tableView_cellForRowAtIndexPath makes the same test,
    // so height and cell agree.
    if (indexPath.row % 2 == 1 || index >= cellFrameArr_.size()) return SPACER_HEIGHT;
    return rowHeightOf(cellFrameArr_[index]->showType(), *cellFrameArr_[index]);
}

std::shared_ptr<UITableViewCell> CollectListController::rowForKind(UITableView& tableView, long showType,
                                                                   const std::shared_ptr<CollectCellFrame>& cellFrame, bool list)
{
    std::shared_ptr<BaseCollectCell> row;
    switch (showType) {
    case CollectShowType::TEXT: row = reuse<CollectTextCell>(tableView, "textCell"); break;
    case CollectShowType::VOICE: row = reuse<CollectSoundCell>(tableView, "soundCell"); break;
    case CollectShowType::VIDEO: row = reuse<CollectVideoCell>(tableView, list ? "VideoCell" : "videoCell"); break;
    case CollectShowType::FILES: row = reuse<CollectAttachCell>(tableView, "attachCell"); break;
    case CollectShowType::PICTURE: row = reuse<CollectPicCell>(tableView, "picCell"); break;
    case CollectShowType::MIXED: row = reuse<CollectMessageCell>(tableView, list ? "messageCell" : "mixCell"); break;
    case CollectShowType::LOCATION: row = reuse<CollectLocationCell>(tableView, list ? "LocationCell" : "locationCell"); break;
    default: {
        // Call records and application cards have no row of their own.
        auto empty = tableView.dequeueReusableCellWithIdentifier("emptyCell");
        // Returned directly, because the set-up after the switch needs a BaseCollectCell and row
        // is still null in this case.
        return empty ? empty : std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "emptyCell");
    }
    }
    // Mode and frame are set on every use, since a reused cell still holds what its last row gave
    // it.
    row->setListOrDetail(list);
    row->setCellFrame(cellFrame);
    // A mixed row in the list keeps its selection highlight. Its identifier is not shared with
    // detail mode, so a cell whose highlight was turned off there cannot return here. The style
    // changes just the look: rows of other kinds still open on a tap.
    if (showType != CollectShowType::MIXED || !list) row->setSelectionStyle(UITableViewCellSelectionStyle::none);
    return row;
}

std::shared_ptr<UITableViewCell> CollectListController::tableView_cellForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row / 2);
    if (indexPath.row % 2 == 1 || index >= cellFrameArr_.size()) {
        auto spacer = tableView.dequeueReusableCellWithIdentifier("cellid");
        if (!spacer) spacer = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "cellid");
        spacer->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
        spacer->setSelectionStyle(UITableViewCellSelectionStyle::none);
        return spacer;
    }
    return rowForKind(tableView, cellFrameArr_[index]->showType(), cellFrameArr_[index], true);
}

void CollectListController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    // Deselecting comes before the checks, so a tapped spacer does not stay selected either.
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row / 2);
    if (indexPath.row % 2 == 1 || index >= cellFrameArr_.size() || !navigationController()) return;
    auto detail = std::make_shared<CollectDetailController>();
    // The detail screen's fields are filled before the push, because its viewDidLoad already reads
    // the show type and the favourite.
    detail->setShowType(cellFrameArr_[index]->showType());
    detail->setCollect(collectArray_[index]);
    detail->setCellFrame(cellFrameArr_[index]);
    navigationController()->pushViewController_animated(detail, true);
}

bool CollectListController::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath indexPath) { return indexPath.row % 2 == 0; }

std::vector<std::shared_ptr<UITableViewRowAction>> CollectListController::tableView_editActionsForRowAtIndexPath(UITableView&,
                                                                                                                 NSIndexPath indexPath)
{
    // Spacers are not editable and have no actions, so the halved row in the handler below belongs
    // to a favourite: row 6 is index 3.
    if (indexPath.row % 2 == 1) return {};
    std::weak_ptr<CollectListController> weak = std::static_pointer_cast<CollectListController>(shared_from_this());
    return {UITableViewRowAction::rowActionWithStyle_title_handler(
        UITableViewRowActionStyle::destructive, L("Delete"), [weak](UITableViewRowAction&, NSIndexPath path) {
            if (auto screen = weak.lock()) screen->deleteCollectAt(static_cast<std::size_t>(path.row / 2));
        })};
}

// The server decides: the list changes only when its new copy arrives.
void CollectListController::deleteCollectAt(std::size_t index)
{
    // The list may have been rebuilt shorter since the action was offered; an index past its end
    // is dropped.
    if (index >= collectArray_.size()) return;
    auto& im = XJIM::getInstance();
    im.removeCollectMsg(collectArray_[index]->ID());
    im.getCollectMsg();
}

// The store drops a favourite only when the server removed it: the tip tells which it was.
void CollectListController::removeCollectMsgFromeServer(const std::string& collectID)
{
    // Read from the store and not from collectArray_, which may still hold the removed favourite
    // until the next rebuild.
    const auto stored = XJDataHelper::getCollects();
    const bool kept = std::any_of(stored.begin(), stored.end(), [&](const auto& collect) { return collect->ID() == collectID; });
    if (kept) {
        UITipsView::presentInView(*view(), UITipsKind::failure, L("Delete failed"), 1.0);
    } else {
        UITipsView::presentInView(*view(), UITipsKind::success, L("Delete successfully"), 1.0);
    }
}

// A burst of finished downloads reloads the table once.
void CollectListController::handleNotification_CollectCellFrame_DOWN_OK()
{
    std::weak_ptr<CollectListController> weak = std::static_pointer_cast<CollectListController>(shared_from_this());
    // Cancelling first makes the delay count from the latest download: while they end closer
    // together than RELOAD_DELAY_MILLIS the reload is put off, and it runs once they pause.
    oskit::MainQueue::cancelPerform(this, kReloadPerform);
    oskit::MainQueue::performAfter(this, kReloadPerform, RELOAD_DELAY_MILLIS, [weak] {
        if (auto screen = weak.lock()) screen->reloadView();
    });
}

// The arrays stay as they are; the table asks again for heights and cells, which come from frames
// that a download has laid out anew.
void CollectListController::reloadView() { tableView_->reloadData(); }

void CollectListController::handleSignals()
{
    std::weak_ptr<CollectListController> weak = std::static_pointer_cast<CollectListController>(shared_from_this());
    handleUISignal(CollectPicCell::staticClassName(), CollectPicCell::SIGNAL_IMAGE_CLICK, [weak](UISignal& signal) {
        // The signal carries the clicked picture's attachment. A signal with another type of
        // object gives null here and opens nothing.
        const auto* item = std::any_cast<std::shared_ptr<XJAttach>>(&signal.object());
        auto screen = weak.lock();
        if (!screen || !item || !*item) return;
        if (auto browser = CollectViewers::pictureBrowser({*item})) {
            browser->setWindowLevel(UIWindowLevelAlert);
            // Held in a member because the browser has to outlive this handler to stay on screen;
            // opening another picture releases the previous one.
            screen->imageBrowser_ = browser;
            browser->makeKeyAndVisible();
        }
    });
    CollectViewers::handleViewerSignals(*this);
}
