/*
 * Turns stored items and taps into screens shown over an owning view controller.
 * handleViewerSignals wires the owner once; from then on each signal is unwrapped and passed to
 * the matching opener, which checks its input and does nothing when it can't be shown. The signal
 * handlers and the video callback hold the owner weakly, since they can run later or be kept by
 * the owner itself.
 */
#include "ZULPro/view/Collection/CollectViewers.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"
#include "ZULPro/view/Collection/CollectLocationCell.h"
#include "ZULPro/view/Collection/CollectVideoCell.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/message/location/ReceivedLocation.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/media/AVPlayerViewController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"

using namespace oskit::ui;

// Filters in the order of the items and returns null when no picture survives, so a caller must
// test the result before showing it.
std::shared_ptr<MP_ImageBrowser> CollectViewers::pictureBrowser(const std::vector<std::shared_ptr<XJAttach>>& items)
{
    std::vector<std::shared_ptr<UIImage>> pictures;
    for (const auto& item : items) {
        if (item->type() != XJAttach::TYPE_SCREENSHOT()) continue;
        const auto path = item->getRealPath();
        if (!path) continue;
        const auto size = oskit::FileManager::fileSize(*path);
        // The size is checked before the file is read, so a picture over the limit is never loaded
        // into memory.
        if (!size || *size > MP_ImageBrowser::kLargestFileShown) continue;
        const auto bytes = oskit::FileManager::readFile(*path);
        if (!bytes) continue;
        if (auto picture = UIImage::imageWithData(UIImage::Bytes(bytes->begin(), bytes->end()))) pictures.push_back(picture);
    }
    if (pictures.empty()) return nullptr;
    auto browser = MP_ImageBrowser::initWithFrame_images(ChatDetailBoard_iPhone::imageBrowserFrame(), std::move(pictures));
    // The index counts the pictures kept, not the items passed in: a file, a missing picture and a
    // good picture give one picture, at index 0.
    browser->setSelectedIndex(0);
    return browser;
}

// The first frame serves as a test that the file can be played: the player is presented from the
// preview callback and only when a frame came back. The path is copied into the callback because
// the local one may be gone by then.
void CollectViewers::playVideo(UIViewController& owner, const std::shared_ptr<XJAttach>& video)
{
    const auto path = video ? video->getRealPath() : std::nullopt;
    if (!path || !oskit::FileManager::exists(*path)) return;
    std::weak_ptr<UIViewController> weak = std::static_pointer_cast<UIViewController>(owner.shared_from_this());
    VideoPreviewCache::shared().previewOf(video->id().value_or(""), *path,
                                          [weak, path = *path](const VideoPreviewCache::Image& frame) {
                                              auto screen = weak.lock();
                                              if (!screen || !frame) return;
                                              auto player = std::make_shared<oskit::media::AVPlayerViewController>();
                                              player->setPlayer(oskit::media::AVPlayer::playerWithURL(path));
                                              player->setVideoGravity(oskit::media::AVLayerVideoGravity::resizeAspect);
                                              screen->presentViewController_animated_completion(player, true);
                                              player->player()->play();
                                          });
}

// Returns true only when the map was pushed. "1.5;2.5;Road" splits into three parts and is
// refused; "1.5;2.5;Road;Gate" has four and opens.
bool CollectViewers::openLocation(UIViewController& owner, const std::string& text)
{
    if (text.empty() || oskit::TextPieces::split(text, ";").size() < 4 || !owner.navigationController()) return false;
    // Coordinates are read only when they are numbers.
    auto viewer = std::make_shared<LocationViewController>();
    viewer->setReceivedLocation(ReceivedLocation::fromText(text));
    owner.navigationController()->pushViewController_animated(viewer, true);
    return true;
}

// Climbs from the view that raised the signal through its next responders to the nearest enclosing
// card. The result is null when there is no source or no card above it, which openAttach accepts.
std::shared_ptr<XJAttach> CollectViewers::attachOfCard(const UISignal& signal)
{
    for (auto* responder = signal.source(); responder; responder = responder->nextResponder())
        if (auto* card = dynamic_cast<Attach_Collect_Cell_iPhone*>(responder)) return card->attach();
    return nullptr;
}

void CollectViewers::openAttach(UIViewController& owner, const std::shared_ptr<XJAttach>& attach)
{
    if (!attach || !owner.navigationController()) return;
    auto screen = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    screen->setAttach(attach);
    // The back button of a pushed screen is taken from the navigation item of the screen beneath
    // it, so the title is set on the owner and before the push.
    owner.navigationItem()->setBackBarButtonItem(std::make_shared<UIBarButtonItem>(oskit::L("Message"), UIBarButtonItemStyle::plain));
    owner.navigationController()->pushViewController_animated(screen, true);
}

// The owner must already be held by a shared_ptr, because shared_from_this throws otherwise; that
// rules out a call from its constructor.
void CollectViewers::handleViewerSignals(UIViewController& owner)
{
    std::weak_ptr<UIViewController> weak = std::static_pointer_cast<UIViewController>(owner.shared_from_this());
    owner.handleUISignal(CollectVideoCell::staticClassName(), CollectVideoCell::SIGNAL_IMAGE_CLICK, [weak](UISignal& signal) {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing, so such a signal is ignored. The type must match what the cell sends exactly:
        // a shared_ptr to the item here, a std::string for a location.
        const auto* item = std::any_cast<std::shared_ptr<XJAttach>>(&signal.object());
        if (auto screen = weak.lock(); screen && item) playVideo(*screen, *item);
    });
    owner.handleUISignal(CollectLocationCell::staticClassName(), CollectLocationCell::SIGNAL_LOCATION_CLICK, [weak](UISignal& signal) {
        const auto* text = std::any_cast<std::string>(&signal.object());
        if (auto screen = weak.lock(); screen && text) openLocation(*screen, *text);
    });
    owner.handleUISignal(Attach_Collect_Cell_iPhone::staticClassName(), AttachCell_iPhone::MASK, [weak](UISignal& signal) {
        if (auto screen = weak.lock()) openAttach(*screen, attachOfCard(signal));
    });
}
