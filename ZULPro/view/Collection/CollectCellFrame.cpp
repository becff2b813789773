/*
 * Works out a favourite's content frame and row height, and fetches the files and thumbnails it
 * lacks. setCollect measures either plain text or the stored items, which ItemWalk adds up while
 * missing files are queued for download. Results come back through a relay and thumbnails through
 * a callback; both lead to a new layout of the same favourite and then a DOWN_OK post. Ids of
 * failed downloads are remembered, so that this cycle does not keep asking for them.
 */
#include "ZULPro/view/Collection/CollectCellFrame.h"

#include <algorithm>
#include <cmath>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/CollectCellFrameDownloadRelay.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {

constexpr double kCardHeight = 95;
constexpr double kVideoHeight = 135;
constexpr double kLineHeight = 40;

bool fileExists(const std::optional<std::string>& path) { return path && !path->empty() && oskit::FileManager::exists(*path); }

}  // namespace

// The running state of the walk over a favourite's items: finished blocks stack up, text and
// mentions gather into one run measured as one text, and any other item closes the run.
class CollectCellFrame::ItemWalk {
public:
    // The whole run is measured again with the new text, so pending is replaced, not added to:
    // texts and mentions in a row wrap as one paragraph.
    void addText(const std::string& text)
    {
        startRunIfMarked();
        run += text;
        measureRun();
    }

    void addMention(const std::string& name)
    {
        startRunIfMarked();
        // Nothing is measured yet; the next text, closeRun or finish does that with the name
        // included.
        run += "@" + name + " ";
    }

    void closeRun()
    {
        if (!run.empty()) {
            measureRun();
            run.clear();
        }
        // Added even when the run is empty, because an empty text still leaves its measured height
        // in pending. Only addBlock sets pending back to zero, so each closeRun must be followed
        // by one, or the height would count twice.
        stacked += pending;
    }

    void addBlock(double height, double width)
    {
        stacked += height;
        widest = std::max(widest, width);
        pending = 0;
        blockMark = true;
    }

    void finish()
    {
        // Mentions at the very end have not been measured yet. The height stays in pending, which
        // the caller adds to stacked.
        if (!run.empty()) measureRun();
    }

    double stacked = 0;
    double pending = 0;
    double widest = 0;

private:
    void startRunIfMarked()
    {
        if (blockMark) run.clear();
        blockMark = false;
    }

    void measureRun()
    {
        const auto size = CollectCellFrame::sizeForEmojiText(run);
        // The same padding as in layOutText: 20 in height and 30 in width.
        pending = size.height + 20;
        widest = std::max(widest, size.width + 30);
    }

    std::string run;
    bool blockMark = false;
};

// The record has to live in a shared_ptr, since the relay and the thumbnail callback are built
// from weak_from_this.
std::shared_ptr<CollectCellFrame> CollectCellFrame::init() { return std::shared_ptr<CollectCellFrame>(new CollectCellFrame()); }

CollectCellFrame::~CollectCellFrame() { unRegistNotification(); }

const std::string& CollectCellFrame::DOWN_OK()
{
    static const std::string name = oskit::board::FrameworkName::notify("CollectCellFrame", "DOWN_OK");
    return name;
}

// The chat's text measure is the favourites' too: one shared label, the same width and font.
CGSize CollectCellFrame::sizeForEmojiText(const std::optional<std::string>& text) { return ChatCellFrame::sizeForEmojiText(text); }

// The show type is read here, so it must be set before the favourite. While layingOut_ is set, a
// thumbnail callback that arrives at once is ignored; otherwise it would start a second layout
// inside the walk and replace the items being walked.
void CollectCellFrame::setCollect(std::shared_ptr<XJColloect> collect)
{
    collect_ = std::move(collect);
    if (!collect_) return;
    layingOut_ = true;
    if (showType_ == 0) {
        layOutText();
    } else {
        layOutItems();
    }
    layingOut_ = false;
}

void CollectCellFrame::layOutText()
{
    const auto size = sizeForEmojiText(collect_->content());
    contentF_ = CGRectMake(10, 10, size.width + 30, size.height + 20);
    cellHeight_ = 20;
}

void CollectCellFrame::layOutItems()
{
    fileArray_ = XJDataHelper::getAttachs(collect_->ID());
    const double bubble = MultimediaManager::maxBubbleWidth();
    ItemWalk walk;
    for (const auto& item : fileArray_) {
        const auto type = item->type();
        if (type == XJAttach::TYPE_TEXT()) {
            walk.addText(item->name().value_or(""));
            continue;
        }
        if (type == XJAttach::TYPE_AT()) {
            walk.addMention(Message::mentionNameOf(item->name().value_or("")).value_or(""));
            continue;
        }
        // Whatever follows is a block of its own, so the text gathered so far is stacked above it
        // first.
        walk.closeRun();
        if (type == XJAttach::TYPE_SCREENSHOT()) {
            double width = 0;
            const double height = reservePicture(item, width);
            walk.addBlock(height, width + 10);
        } else if (type == XJAttach::TYPE_VIDEO()) {
            walk.addBlock(kVideoHeight, bubble + 10);
            fetchVoiceOrVideo(item);
        } else if (type == XJAttach::TYPE_VOICE()) {
            // Adding a half rounds to whole seconds: 3.6 becomes 4 and is measured as 4".
            const auto seconds = static_cast<long>(MultimediaManager::durationOfFilePath(item->getRealPath().value_or("")) + 0.5);
            const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(std::to_string(seconds) + "\"",
                                                                                       UIFont::systemFontOfSize(14), {50, 30});
            walk.addBlock(kLineHeight, size.width + 65);
            fetchVoiceOrVideo(item);
        } else if (type == XJAttach::TYPE_AV_AUDIO() || type == XJAttach::TYPE_AV_VIDEO()) {
            const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(item->name(), UIFont::systemFontOfSize(15),
                                                                                       {bubble, 30});
            walk.addBlock(kLineHeight, size.width + (type == XJAttach::TYPE_AV_VIDEO() ? 70 : 65));
        } else {
            // Files, folders, locations, cards and the kinds without a look of their own are
            // drawn as one attachment card each; the measure gives them the card's height.
            walk.addBlock(kCardHeight, bubble + 10);
        }
    }
    walk.finish();
    // A text measured at 100x20 leaves 40 pending; a video then closes it and adds 135, so the
    // height is 175. The content frame becomes 177 high and the row 175 + 30 + 135 = 340. With no
    // items the row is 165.
    const double height = walk.stacked + walk.pending;
    contentF_ = CGRectMake(10, 95, walk.widest, height + 2);
    cellHeight_ = std::max(height + 30, 30.0) + 135;
}

// Returns the picture's height and gives its width; asks for what is missing.
double CollectCellFrame::reservePicture(const std::shared_ptr<XJAttach>& item, double& width)
{
    auto manager = MultimediaManager::sharedManager();
    std::optional<std::string> thumbID;
    if (item->status() == 2) {
        // Each failure leads to a new layout, so without this check a failing picture would be
        // queued again at once, over and over.
        if (!hasFailed(item->id())) requestDownload(item);
    } else if (const auto path = item->getRealPath(); path && !path->empty()) {
        if (!oskit::FileManager::exists(*path)) {
            // The stale path is cleared so that requestDownload fills in the default target.
            item->setPath(std::nullopt);
            requestDownload(item);
        }
        // The path is read again because requestDownload may just have changed it, and the file
        // may already lie at the new target.
        if (const auto stored = item->getRealPath(); fileExists(stored)) requestThumbnail(item, *stored);
        thumbID = item->id();
    } else {
        requestDownload(item);
        if (fileExists(item->getRealPath())) thumbID = item->id();
    }
    // Without an id the size cannot come from this item's own thumbnail; a later layout, after the
    // download, can use the real one.
    const auto size = manager->getThumbSize(thumbID);
    width = size.width;
    return size.height;
}

// Asks for the file when the path is empty, the status is 0 or 2, or the file at the path is gone.
// In the last case the path is cleared first and earlier failures are not looked at; in the others
// a failed id is not asked for again.
void CollectCellFrame::fetchVoiceOrVideo(const std::shared_ptr<XJAttach>& item)
{
    const auto path = item->getRealPath();
    if (path && !path->empty() && item->status() != 2) {
        if (item->status() == 0) {
            if (!hasFailed(item->id())) requestDownload(item);
        } else if (!oskit::FileManager::exists(*path)) {
            item->setPath(std::nullopt);
            requestDownload(item);
        }
        return;
    }
    if (!hasFailed(item->id())) requestDownload(item);
}

// The queue works on a copy whose target is fixed before it is queued, so the record knows where
// the file lands. The record stays the listener of every item it asked for: dropping earlier ones
// would lose the result of a picture that ends after a later one.
void CollectCellFrame::requestDownload(const std::shared_ptr<XJAttach>& item)
{
    // A path that is already set stays the target; only an empty one gets the default.
    if (item->path().value_or("").empty()) item->setPath(XJFileDLManager::defaultTargetOf(*item));
    // One relay serves all requests of this record. It is given only a weak pointer, so a queued
    // download does not keep the record alive.
    if (!downloadRelay_) downloadRelay_ = std::make_shared<CollectCellFrameDownloadRelay>(weak_from_this());
    XJFileDLManager::getInstance().addDownloadFile_andListener(std::make_shared<XJAttach>(*item), downloadRelay_);
}

// Thumbnails are made off the main thread; the favourite is laid out again once one is ready.
void CollectCellFrame::requestThumbnail(const std::shared_ptr<XJAttach>& item, const std::string& path)
{
    // A thumbnail already at hand ends the cycle: the layout started by its arrival comes through
    // here again and must not ask once more.
    if (MultimediaManager::sharedManager()->getThumbWithFileID(item->id())) return;
    MultimediaManager::sharedManager()->getThumbWithFileID_andPath(
        item->id(), path, [record = weak_from_this()](const MultimediaManager::Image& thumb) {
            auto self = record.lock();
            // Nothing happens if the record is gone, no thumbnail could be made, or a layout is
            // running.
            if (!self || !thumb || self->layingOut_) return;
            self->layOutAgainAndTell();
        });
}

bool CollectCellFrame::hasFailed(const std::optional<std::string>& attachID) const
{
    // An item without an id never counts as failed.
    return attachID && std::find(downloadFailedArray_.begin(), downloadFailedArray_.end(), *attachID) != downloadFailedArray_.end();
}

std::shared_ptr<XJAttach> CollectCellFrame::itemMatching(const XJAttach& reported) const
{
    for (const auto& item : fileArray_)
        if (item->id() && item->id() == reported.id() && item->msgID() == reported.msgID()) return item;
    return nullptr;
}

void CollectCellFrame::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t)
{
    if (!attach || !itemMatching(*attach)) return;
    // The id can be read without a check, since itemMatching accepts only items that have one. It
    // is stored before the new layout, which looks it up.
    if (!hasFailed(attach->id())) downloadFailedArray_.push_back(*attach->id());
    layOutAgainAndTell();
}

void CollectCellFrame::onDownloadOk(const std::shared_ptr<XJAttach>& attach)
{
    if (!attach || !itemMatching(*attach)) return;
    if (attach->type() == XJAttach::TYPE_SCREENSHOT()) {
        // The thumbnail may come later than the layout below; its callback then lays the favourite
        // out a second time.
        if (const auto path = attach->getRealPath()) requestThumbnail(attach, *path);
    }
    layOutAgainAndTell();
}

// The items are read again from the store, so the new status and path count.
void CollectCellFrame::layOutAgainAndTell()
{
    setCollect(collect_);
    // Posted after the layout, so listeners read the new sizes. The post carries only the name,
    // not which record changed.
    oskit::NotificationCenter::defaultCenter().post(DOWN_OK());
}

void CollectCellFrame::unRegistNotification()
{
    // No relay means nothing was ever asked for. Otherwise the same relay object is taken off the
    // queue for each item of the latest layout.
    if (!downloadRelay_) return;
    auto& queue = XJFileDLManager::getInstance();
    for (const auto& item : fileArray_)
        if (item->id()) queue.removeListener_andListener(*item->id(), downloadRelay_);
}
