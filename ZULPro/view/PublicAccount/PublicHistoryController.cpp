/*
 * Shows an account's articles as a table that grows page by page under a header with the account's
 * picture, name and intro. onCreateViews builds the table and starts the first load, and the pull
 * footer starts later ones. A reply goes through received, which appends new blocks to
 * modelArray_, and every table callback reads that array: a section is a block and a row is one of
 * its articles. loading_, fullPages_ and totalCount_ decide whether a load may start and which
 * page it asks for.
 */
#include "ZULPro/view/PublicAccount/PublicHistoryController.h"

#include <cmath>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/PubHistoryCell.h"
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
const char* const kHistoryRowIdentifier = "cellID";
}  // namespace

// Fills in what the header view shows, so it must be the way in: onCreateViews reads these texts
// once and does not follow later changes. The account id and app code are not among the arguments.
// The caller sets both before a row can be tapped, because the article page takes them from this
// screen at that moment.
std::shared_ptr<PublicHistoryController> PublicHistoryController::initWithPublicIcon_andApp_name_andAppIntro_andPublishID(
    std::string icon, std::string appName, std::string intro, std::string publishID)
{
    auto screen = oskit::board::Board::board<PublicHistoryController>();
    screen->icon_ = std::move(icon);
    screen->app_name_ = std::move(appName);
    screen->intro_ = std::move(intro);
    screen->publishid_ = std::move(publishID);
    return screen;
}

void PublicHistoryController::onCreateViews()
{
    setTitleString("History message");
    auto self = std::static_pointer_cast<PublicHistoryController>(shared_from_this());
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double height = screen.height - 64 - (AppLook::isNotchedScreen() ? AppLook::notchedBottomInset : 0);
    tableView_ = UITableView::create({{0, 0}, {screen.width, height}}, UITableViewStyle::plain);
    tableView_->registerClass_forCellReuseIdentifier(
        [](const std::string& identifier) { return std::make_shared<PubHistoryCell>(identifier); }, kHistoryRowIdentifier);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // Weak, because the screen owns the footer and the footer owns this callback; a strong capture
    // would close the ring and the screen would never be freed.
    std::weak_ptr<PublicHistoryController> weak = self;
    footer_ = std::make_shared<UIPullRefreshFooter>([weak] {
        if (auto history = weak.lock()) history->loadWebData();
    });
    footer_->setAutomaticallyChangeAlpha(true);
    tableView_->setRefreshFooter(footer_);
    headerView_ = makeHeaderView();
    tableView_->setTableHeaderView(headerView_);
    view()->addSubview(tableView_);
    // Comes last so that the table and footer are in place whenever the reply arrives.
    loadWebData();
}

// Lays picture and name out as one centred group, with the intro below and a grey band closing the
// header. Only the name's width and the intro's height vary, so both texts are measured before any
// frame is set.
std::shared_ptr<UIView> PublicHistoryController::makeHeaderView() const
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The name gets at most half the width. With a width of 375 and a name 100 wide, the picture
    // starts at (375 - 100 - 46) / 2 = 114.5 and the name at 160.5, which leaves 114.5 on the
    // right as well.
    const CGSize name =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(app_name_, UIFont::boldSystemFontOfSize(18), {width * 0.5, 44});
    auto picture = std::make_shared<UIImageView>(CGRect{{(width - name.width - 32 - 14) / 2, 25}, {32, 32}});
    picture->layer().cornerRadius = 16;
    picture->setClipsToBounds(true);
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(PublicPictureAddress::fromLogin(icon_, false),
                                                                       picture, nullptr);
    // The name's middle stays at y = 42 whatever its height: 22 high it starts at 31, 44 high at
    // 20. The picture's middle is at 41.
    auto nameLabel = std::make_shared<UILabel>(
        CGRect{{picture->frame().origin.x + 32 + 14, (76 - name.height) / 2 + 4}, name});
    nameLabel->setFont(UIFont::boldSystemFontOfSize(18));
    nameLabel->setNumberOfLines(2);
    nameLabel->setExpectsTruncation(true);
    nameLabel->setText(app_name_);
    // Must use the same font and width as the label below, or the measured height would not fit
    // the text drawn.
    const double introHeight =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(intro_, UIFont::systemFontOfSize(14), {width - 40, 35}).height;
    auto introLabel = std::make_shared<UILabel>(CGRect{{20, 76}, {width - 40, introHeight}});
    introLabel->setFont(UIFont::systemFontOfSize(14));
    introLabel->setNumberOfLines(2);
    introLabel->setExpectsTruncation(true);
    introLabel->setTextColor(AppLook::deviceColor(102 / 255.0, 102 / 255.0, 102 / 255.0));
    introLabel->setText(intro_);
    // For an intro 34 high the label ends at 110, the band runs from 148 to 157, and the header is
    // 157 high. The header's 123 is the band's 114 plus its 9, so these numbers change together.
    auto header = std::make_shared<UIView>(CGRect{{0, 0}, {width, introHeight + 123}});
    auto band = std::make_shared<UIView>(CGRect{{0, introHeight + 114}, {width, 9}});
    band->setBackgroundColor(AppLook::deviceColor(235 / 255.0, 235 / 255.0, 235 / 255.0));
    header->addSubview(picture);
    header->addSubview(nameLabel);
    header->addSubview(introLabel);
    header->addSubview(band);
    return header;
}

void PublicHistoryController::loadWebData()
{
    // One page at a time: a second drag while a page is on its way would ask for it again.
    if (loading_) return;
    const auto loaded = static_cast<std::int64_t>(modelArray_.size());
    // The test for loaded > 0 lets the first load through: totalCount_ is still 0 then, and 0 >= 0
    // would otherwise read as the end of the list.
    if (loaded > 0 && static_cast<std::uint64_t>(loaded) >= static_cast<std::uint64_t>(totalCount_)) {
        if (footer_) footer_->endRefreshingWithNoMoreData();
        return;
    }
    // Set before the request goes out, so that a callback that ran at once could clear it again.
    // Both callbacks have to clear it, or no further page would ever load.
    loading_ = true;
    std::weak_ptr<PublicHistoryController> weak = std::static_pointer_cast<PublicHistoryController>(shared_from_this());
    // Pages count from 1. With 12 blocks in all, the replies bring 5, 5 and 2: the pages asked for
    // are 1, 2 and 3, fullPages_ ends at 2, and the list is complete at 12.
    PublicHelper::shareInstance().getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted(
        publishid_, fullPages_ + 1, kPageSize,
        [weak](const HistoryArticle& reply) {
            if (auto history = weak.lock()) history->received(reply);
        },
        [weak] {
            // No answer: the footer goes back to idle, so the next drag asks again.
            if (auto history = weak.lock()) history->loadFailed();
        });
}

void PublicHistoryController::loadFailed()
{
    loading_ = false;
    if (footer_) footer_->endRefreshing();
}

void PublicHistoryController::received(const HistoryArticle& reply)
{
    // Cleared before the status is looked at, so a refused request does not block the next drag.
    loading_ = false;
    if (footer_) footer_->endRefreshing();
    if (!PublicRecordReader::isSuccess(reply.status)) {
        // The list, the page count and the total stay as they were, so the next drag asks for the
        // same page.
        presentFailureTips(reply.err_msg.value_or(""));
        return;
    }
    // Only a full page moves on to the next; a short one is asked again. Counting the blocks
    // kept instead would ask for one page over and over once a block published meanwhile has
    // pushed an already listed block onto it.
    if (reply.data.block_list.size() >= static_cast<std::size_t>(kPageSize)) ++fullPages_;
    bool added = false;
    for (const auto& block : reply.data.block_list) {
        // A page asked again after a short one brings blocks already listed.
        const std::string id = block.block_id.value_or("");
        // insert reports false for an id already in the set. Blocks without an id skip the test,
        // since they would otherwise all count as repeats of the first one.
        if (!id.empty() && !loadedBlockIDs_.insert(id).second) continue;
        modelArray_.push_back(block);
        added = true;
    }
    if (added && tableView_) tableView_->reloadData();
    // Taken from each successful reply, so the end of the list moves when the server's count
    // changes between two pages.
    totalCount_ = reply.data.count;
    // Runs after endRefreshing above, so that the end mark is the footer's last state. An account
    // with no blocks gets it on its first reply, as 0 >= 0.
    if (static_cast<std::int64_t>(modelArray_.size()) >= totalCount_ && footer_) footer_->endRefreshingWithNoMoreData();
}

std::string PublicHistoryController::getTimeWithSeconds(const std::string& seconds)
{
    // A time from the server past what a date can hold shows no time rather than a wrapped one.
    constexpr double kLatestSeconds = 9.2e15;  // about the range of milliseconds in 64 bits
    const double value = oskit::NumberText::doubleValue(seconds);
    // Written as a negated "less than" so that a NaN, which fails every comparison, is turned away
    // too. At the limit, 9.2e15 seconds are 9.2e18 milliseconds, just under the 9.22e18 that 64
    // signed bits hold.
    if (!(std::fabs(value) < kLatestSeconds)) return {};
    return ZODUtility::stringFromDate_formart(value, "yyyy-MM-dd HH:mm:ss");
}

long PublicHistoryController::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(modelArray_.size()); }

// A negative section turns into a huge index in the cast and so gets 0 rows, like one past the
// end.
long PublicHistoryController::tableView_numberOfRowsInSection(UITableView&, long section)
{
    const auto index = static_cast<std::size_t>(section);
    return index < modelArray_.size() ? static_cast<long>(modelArray_[index].article_list.size()) : 0;
}

double PublicHistoryController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath) { return PubHistoryCell::kHeight; }

// Gives null when section or row is out of range. The pointer leads into modelArray_ and goes
// stale once a block is appended, so use it at once and do not keep it.
const Article* PublicHistoryController::articleAt(NSIndexPath indexPath) const
{
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (section >= modelArray_.size() || row >= modelArray_[section].article_list.size()) return nullptr;
    return &modelArray_[section].article_list[row];
}

std::shared_ptr<UITableViewCell> PublicHistoryController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto row = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kHistoryRowIdentifier, indexPath);
    auto* cell = dynamic_cast<PubHistoryCell*>(row.get());
    const Article* article = articleAt(indexPath);
    // Without a matching article the row is returned unfilled, because the table still needs a
    // cell.
    if (!cell || !article) return row;
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        PublicPictureAddress::fromLogin(article->article_cover, true), cell->iconImageView(), nullptr);
    // Missing texts are written as empty ones, since a reused cell would otherwise keep the words
    // of its former article.
    cell->titleLabel()->setText(article->article_title.value_or(""));
    // The time belongs to the block, so all articles of one section show the same one. articleAt
    // has already checked the section index used here.
    cell->timeLable()->setText(
        getTimeWithSeconds(modelArray_[static_cast<std::size_t>(indexPath.section)].publish_time.value_or("")));
    return row;
}

void PublicHistoryController::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const Article* article = articleAt(indexPath);
    if (!article) return;
    const auto& block = modelArray_[static_cast<std::size_t>(indexPath.section)];
    auto web = oskit::board::Board::board<WebBoard_iPhone>();
    web->setBarTitle("");
    web->setIsNeedToken(false);
    web->setAppcode(appcode_);
    web->setAppname(app_name_);
    web->setArticleTitle(article->article_title.value_or(""));
    // The intro arrives in Base64; one that is missing or cannot be decoded becomes an empty
    // description.
    web->setDesc(NSStringBase64::decodeBase64(article->article_intro.value_or("")).value_or(""));
    web->setIcon(article->article_cover.value_or(""));
    // The address needs all three ids: account, article and the block the article was published
    // in.
    web->setUrl(PublicHelper::articleAddress(accountid_, article->article_id.value_or(""), block.block_id.value_or("")));
    if (auto* boards = stack()) boards->pushBoard_animated(web, true);
}
