/*
 * Turns an account's stored messages into layout records and shows each record as a card in a
 * table, above a menu bar built from a server reply. initData refills dataArr_ at each appearance,
 * reloads the table and requests the menu, whose reply arrives in a callback and rebuilds the bar.
 * Rows, heights and cards are all looked up in dataArr_ by row number. Cards, buttons and
 * callbacks hold the screen weakly and end in openPage, openArticle or openPublicDetail, which
 * push a new board onto the stack.
 */
#include "ZULPro/view/PublicAccount/PublicViewController.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/common/XJTapGestureRecognizer.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/PublicSingleViewCell.h"
#include "ZULPro/view/PublicAccount/PublicViewCell.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

const UIColor kScreenGrey = UIColor::colorWithRGBHex(0xEBEBEB);

// Intro and, for an HTML block, the body arrive as Base64 text: shown decoded.
void decodeArticleTexts(ArticleList& block)
{
    // Changes the block in place, so it may run only once per parsed record: a second pass would
    // try to decode text that is already plain.
    for (auto& article : block.article_list) {
        article.article_intro = NSStringBase64::decodeBase64(article.article_intro.value_or(""));
        if (block.block_type == 1) article.article_content = NSStringBase64::decodeBase64(article.article_content.value_or(""));
    }
}

}  // namespace

double PublicViewController::screenHeight() const
{
    // Both the table and the menu bar are placed from this height, which keeps them above the
    // bottom inset of a notched screen.
    const double height = UIScreen::mainScreen().bounds().size.height;
    return AppLook::isNotchedScreen() ? height - AppLook::notchedBottomInset : height;
}

void PublicViewController::onCreateViews()
{
    view()->setBackgroundColor(kScreenGrey);
    setTitleString(detailModel_.account_name.value_or(""));
    // shared_from_this needs a screen already owned by a shared_ptr, so this setup cannot move
    // into a constructor.
    auto self = std::static_pointer_cast<PublicViewController>(shared_from_this());
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The table ends at screenHeight() - 104, the same height at which addMenuButtonsWithMenuModel
    // draws the bar's top line. Change the two together, or the bar overlaps the table or leaves a
    // gap.
    tableview_ = UITableView::create({{0, 0}, {width, screenHeight() - 104}}, UITableViewStyle::plain);
    tableview_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    tableview_->setBackgroundColor(kScreenGrey);
    tableview_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableview_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableview_);
    // The screen owns the navigation item and, through it, this button; a strong capture would
    // form a cycle and keep the screen alive.
    std::weak_ptr<PublicViewController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        UIImage::imageNamed("user_info"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto screen = weak.lock()) screen->openPublicDetail();
        }));
}

void PublicViewController::onWillAppear() { initData(); }

void PublicViewController::initData()
{
    // The list is rebuilt from storage rather than extended, so returning to the screen does not
    // show messages twice.
    dataArr_.clear();
    for (const auto& message : XJDataHelper::getPublicContentsWithAppcode(appcode_)) {
        PublicModel record = PublicModel::fromContentXml(message->content().value_or(""));
        // Runs for each message, even one skipped below, so the last message's name is the title
        // that stays. With no messages the title from onCreateViews remains.
        setTitleString(record.app_name.value_or(""));
        record.msgTime = message->date();
        // A message without an article block gets no card, so a row number is a position in
        // dataArr_ and not in the stored messages.
        if (!record.ext) continue;
        // Decoding comes before the record is moved into the frame, so the layout record receives
        // readable text and not Base64.
        decodeArticleTexts(*record.ext);
        auto frame = std::make_shared<ArticleCellFrame>();
        frame->setPublicmodel(std::move(record));
        dataArr_.push_back(std::move(frame));
    }
    // initData is public and can be called before the views exist. The reload comes before the
    // scroll because the table must know the new rows before it can scroll to the last one.
    if (tableview_) tableview_->reloadData();
    if (!scrolledOnce_) {
        scrolledOnce_ = true;
        scrollTableToLastRowAnimated(false);
    }
    // An account id that is missing or empty falls back to the app code. The dereference is
    // reached only when the id holds a non-empty string.
    const std::string account = detailModel_.account_id.value_or("").empty() ? appcode_ : *detailModel_.account_id;
    std::weak_ptr<PublicViewController> weak = std::static_pointer_cast<PublicViewController>(shared_from_this());
    PublicHelper::shareInstance().getPublicMenuModelWithPublicID_CompeletedWithBlock(
        account, [weak](const PublicMenuModel& menu) {
            auto screen = weak.lock();
            // The reply may come after the screen is gone. A failed or empty reply leaves the bar
            // from an earlier appearance in place.
            if (!screen || !PublicRecordReader::isSuccess(menu.status) || menu.data.menu_list.empty()) return;
            screen->addMenuButtonsWithMenuModel(menu);
        });
}

void PublicViewController::scrollTableToLastRowAnimated(bool animated)
{
    // Without this check an empty list would ask for row -1.
    if (!tableview_ || dataArr_.empty()) return;
    tableview_->scrollToRowAtIndexPath_atScrollPosition_animated({0, static_cast<long>(dataArr_.size()) - 1},
                                                                 UITableViewScrollPosition::bottom, animated);
}

void PublicViewController::clearMenuBar()
{
    // Buttons and lines are added straight to the screen's view, so these two lists are what
    // allows the old bar to be taken down before a new one is built.
    for (const auto& button : segviewArray_) button->removeFromSuperview();
    for (const auto& line : menuBarLines_) line->removeFromSuperview();
    segviewArray_.clear();
    menuBarLines_.clear();
}

void PublicViewController::addMenuButtonsWithMenuModel(const PublicMenuModel& menu)
{
    const auto& items = menu.data.menu_list;
    // Returns before clearing, so an empty menu does not remove the current bar; it also keeps the
    // division by count below from dividing by zero.
    if (items.empty()) return;
    clearMenuBar();
    menuModel_ = menu;
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double height = screenHeight();
    const auto count = static_cast<double>(items.size());
    // The half-point gaps between buttons are taken off first and the rest is shared equally:
    // three items on a width of 320 get (320 - 2 * 0.5) / 3, about 106.3 each.
    const double buttonWidth = (width - (count - 1) * 0.5) / count;
    auto topLine = std::make_shared<UIView>(CGRect{{0, height - 104}, {width, 0.5}});
    topLine->setBackgroundColor(UIColor::lightGrayColor());
    view()->addSubview(topLine);
    menuBarLines_.push_back(topLine);
    std::weak_ptr<PublicViewController> weak = std::static_pointer_cast<PublicViewController>(shared_from_this());
    for (std::size_t n = 0; n < items.size(); ++n) {
        const double i = static_cast<double>(n);
        auto button = std::make_shared<UIView>(CGRect{{i * buttonWidth + i, height - 103}, {buttonWidth, 39}});
        button->setBackgroundColor(UIColor::colorWithRGBHex(0xFAFAFA));
        auto tap = std::make_shared<XJTapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
            if (auto screen = weak.lock()) screen->tapAction(static_cast<XJTapGestureRecognizer&>(recognizer));
        });
        // The tag is the item's position in the menu. Buttons are appended to segviewArray_ in the
        // same order, so tapAction can use it for both the item and its button.
        tap->setXjTag(static_cast<std::int64_t>(n));
        button->addGestureRecognizer(tap);
        auto label = std::make_shared<UILabel>();
        label->setTextColor(UIColor::blackColor());
        label->setText(items[n].menu_name.value_or(""));
        label->setExpectsTruncation(true);
        // Measures the name, so it has to follow setText; the size is used below to centre the
        // name and picture.
        label->sizeToFit();
        if (!items[n].sub_menu_list.empty()) {
            auto picture = std::make_shared<UIImageView>(UIImage::imageNamed("menuImage"));
            picture->sizeToFit();
            const CGSize pictureSize = picture->frame().size;
            // Narrow buttons of a long menu leave the name no room rather than a negative width.
            const double room = std::max(0.0, buttonWidth - pictureSize.width - 2);
            const CGSize labelSize = {std::min(label->frame().size.width, room), label->frame().size.height};
            // Centres picture, gap of 2 and name as one group. With a button of 106, a picture of
            // 10 and a name of 40, x is (106 - 10 - 40 - 2) / 2 = 27: the picture starts at 27,
            // the name at 39 and ends at 79, again 27 from the edge.
            const double x = std::max(0.0, (buttonWidth - pictureSize.width - labelSize.width - 2) / 2);
            picture->setFrame({{x, (39 - pictureSize.height) / 2}, pictureSize});
            label->setFrame({{x + pictureSize.width + 2, (39 - labelSize.height) / 2}, labelSize});
            button->addSubview(picture);
        } else {
            label->setFrame({{0, 0}, {buttonWidth, 39}});
        }
        button->addSubview(label);
        segviewArray_.push_back(button);
        view()->addSubview(button);
        const CGRect frame = button->frame();
        auto separator = std::make_shared<UIView>(CGRect{{frame.origin.x + frame.size.width, frame.origin.y}, {0.5, 40}});
        separator->setBackgroundColor(UIColor::lightGrayColor());
        view()->addSubview(separator);
        menuBarLines_.push_back(separator);
    }
}

void PublicViewController::tapAction(const XJTapGestureRecognizer& recognizer)
{
    if (!menuModel_) return;
    const auto& items = menuModel_->data.menu_list;
    const auto index = static_cast<std::size_t>(recognizer.xjTag());
    // The sign is tested on the tag itself, and the index is checked against both lists because
    // both are read below.
    if (recognizer.xjTag() < 0 || index >= items.size() || index >= segviewArray_.size()) return;
    const MenuList& item = items[index];
    // An item without a submenu opens its own page; one with a submenu only shows the popup, and
    // its own menu_url is not used.
    if (item.sub_menu_list.empty()) {
        openPage(item.menu_url.value_or(""), item.menu_name.value_or(""));
        return;
    }
    std::vector<UIPopupMenuItem> entries;
    std::weak_ptr<PublicViewController> weak = std::static_pointer_cast<PublicViewController>(shared_from_this());
    for (const auto& sub : item.sub_menu_list) {
        entries.push_back({sub.menu_name.value_or(""), "",
                           [weak, url = sub.menu_url.value_or(""), name = sub.menu_name.value_or("")] {
                               if (auto screen = weak.lock()) screen->openPage(url, name);
                           }});
    }
    // The button is a direct child of view(), so its frame is already in the coordinates the popup
    // is placed in.
    UIPopupMenu::showInView_fromRect(*view(), segviewArray_[index]->frame(), std::move(entries));
}

void PublicViewController::openPublicDetail()
{
    // A screen that is on no stack has nowhere to push, and the tap does nothing.
    if (auto* boards = stack()) boards->pushBoard_animated(PublicDetailController::initWithPublicDetailModel(detailModel_), true);
}

void PublicViewController::openPage(const std::string& address, const std::string& title)
{
    auto web = oskit::board::Board::board<WebBoard_iPhone>();
    web->setIsNeedToken(false);
    web->setUrl(address);
    web->setBarTitle(title);
    if (auto* boards = stack()) boards->pushBoard_animated(web, true);
}

ArticleBlock PublicViewController::articleOpener(const std::string& appName)
{
    std::weak_ptr<PublicViewController> weak = std::static_pointer_cast<PublicViewController>(shared_from_this());
    // The card keeps this handler, so appName is captured by value. The handler takes article,
    // block, account, while articleAddress takes account, article, block; all are strings, so the
    // compiler would not notice a swap.
    return [weak, appName](const std::string& article, const std::string& block, const std::string& account,
                           const std::string& title, const std::string& intro, const std::string& cover) {
        if (auto screen = weak.lock()) screen->openArticle(appName, article, block, account, title, intro, cover);
    };
}

void PublicViewController::openArticle(const std::string& appName, const std::string& articleID,
                                       const std::string& blockID, const std::string& accountID,
                                       const std::string& title, const std::string& intro, const std::string& cover)
{
    auto web = oskit::board::Board::board<WebBoard_iPhone>();
    web->setIsNeedToken(false);
    // Unlike openPage, this also gives the web board the app's code and name and the article's
    // title, intro and cover.
    web->setAppcode(appcode_);
    web->setAppname(appName);
    web->setDesc(intro);
    web->setIcon(cover);
    web->setArticleTitle(title);
    web->setUrl(PublicHelper::articleAddress(accountID, articleID, blockID));
    if (auto* boards = stack()) boards->pushBoard_animated(web, true);
}

long PublicViewController::tableView_numberOfRowsInSection(UITableView&, long) { return static_cast<long>(dataArr_.size()); }

double PublicViewController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    return index < dataArr_.size() ? dataArr_[index]->cellHeight() : 0;
}

std::shared_ptr<UITableViewCell> PublicViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= dataArr_.size()) return std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "");
    const auto& frame = dataArr_[index];
    const auto& block = frame->publicmodel().ext;
    // Exactly one article selects the single card. A block with an empty list goes to the other
    // card, which then has no rows.
    return block && block->article_list.size() == 1 ? getPublicViewCellForSingleLine(tableView, frame)
                                                    : getPublicViewCellForMulLine(tableView, frame);
}

std::shared_ptr<UITableViewCell> PublicViewController::getPublicViewCellForSingleLine(
    UITableView& tableView, const std::shared_ptr<ArticleCellFrame>& frame)
{
    auto card = std::dynamic_pointer_cast<PublicSingleViewCell>(
        tableView.dequeueReusableCellWithIdentifier(PublicSingleViewCell::kReuseIdentifier));
    // The cast gives null both when nothing can be reused and when the reused cell has another
    // type; either way a new card is made.
    if (!card) card = std::make_shared<PublicSingleViewCell>();
    card->setSelectionStyle(UITableViewCellSelectionStyle::none);
    // Set again at each use, since a reused card still holds the handler made for its former
    // message's app name.
    card->setMyBlock(articleOpener(frame->publicmodel().app_name.value_or("")));
    std::weak_ptr<PublicViewController> weak = std::static_pointer_cast<PublicViewController>(shared_from_this());
    card->setDetailBlock([weak](const std::string& address) {
        // The link handler receives only an address, so the page opens with an empty bar title.
        if (auto screen = weak.lock()) screen->openPage(address, "");
    });
    card->setCellFrame(frame);
    return card;
}

std::shared_ptr<UITableViewCell> PublicViewController::getPublicViewCellForMulLine(
    UITableView& tableView, const std::shared_ptr<ArticleCellFrame>& frame)
{
    auto card = std::dynamic_pointer_cast<PublicViewCell>(tableView.dequeueReusableCellWithIdentifier(PublicViewCell::kReuseIdentifier));
    if (!card) card = std::make_shared<PublicViewCell>();
    card->setSelectionStyle(UITableViewCellSelectionStyle::none);
    const PublicModel& message = frame->publicmodel();
    card->setMyBlock(articleOpener(message.app_name.value_or("")));
    // A copy of the block, empty if the message has none, so the lines below need no further
    // checks.
    const ArticleList block = message.ext.value_or(ArticleList{});
    // This card is given ids, time and articles one by one, whereas the single card takes them
    // from its layout record.
    card->setBlock_id(block.block_id.value_or(""));
    card->setAccount_id(block.account_id.value_or(""));
    card->setDateTime(ZODUtility::dateDetailWithTimeStampUsString(message.msgTime.value_or("")));
    card->setArticleArray(block.article_list);
    return card;
}
