// The shared manager's picture thumbnails: made off the main thread, cached on it.
#include "ZULPro/view/message/voice/MultimediaManager.h"

#include <filesystem>

#include "ZULPro/common/UIImageScaleImage.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/ImageCache.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGSize;
using oskit::ui::ImageCache;
using oskit::ui::UIImage;
using oskit::ui::UIScreen;

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the background work hands to the main thread. A null thumb stands for every failure: no
// readable file, no picture, or no scaled result.
struct MadeThumb {
    MultimediaManager::Image thumb;
    Bytes diskBytes;  // what the disk keeps: the file itself when it is small enough, else PNG
};

// Any thread. The decoder refuses pictures beyond its pixel limit before decoding them.
MadeThumb makeThumb(const std::string& path, double boxPixels)
{
    const auto file = oskit::FileManager::readFile(path);
    if (!file) return {};
    Bytes data(file->begin(), file->end());
    auto image = UIImage::imageWithData(data);
    if (!image) return {};
    auto thumb = UIImageScaleImage::compressImageWithPixelSize(image, {boxPixels, boxPixels});
    if (!thumb) return {};
    // Getting the same object back means that nothing was scaled, so the file's own bytes are kept
    // and no PNG has to be encoded.
    if (thumb == image) return {thumb, std::move(data)};  // an animated picture stays animated
    return {thumb, oskit::ui::UIImagePNGRepresentation(*thumb)};
}

// The side of the box in pixels: a bubble of 235 points on a screen of scale 2 gives 470.
double thumbBoxPixels() { return MultimediaManager::maxBubbleWidth() * UIScreen::mainScreen().scale(); }

}  // namespace

double MultimediaManager::maxBubbleWidth()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    // A screen 375 points wide leaves 235 and keeps the larger margin; one of 320 would leave 180,
    // so the smaller margin applies and gives 207.
    return width - 140 >= 235 ? width - 140 : width - 113;
}

MultimediaManager::Image MultimediaManager::getThumbWithFileID(const std::optional<std::string>& fileID)
{
    return fileID ? ImageCache::sharedImageCache().imageFromCacheForKey(*fileID) : nullptr;
}

MultimediaManager::Image MultimediaManager::getThumbWithFileID_andPath(const std::optional<std::string>& fileID,
                                                                      const std::string& path)
{
    if (auto cached = getThumbWithFileID(fileID)) return cached;
    // Without a callback nobody is told, but the thumbnail still goes into the cache, where a
    // later call finds it.
    makeThumb_fromPath(fileID, path, nullptr);
    return nullptr;
}

// The callback may run before this method returns, for a cached thumbnail as for a missing file,
// so the caller must have its own state ready first.
void MultimediaManager::getThumbWithFileID_andPath(const std::optional<std::string>& fileID, const std::string& path,
                                                   ThumbDone done)
{
    if (auto cached = getThumbWithFileID(fileID)) {
        if (done) done(cached);
        return;
    }
    makeThumb_fromPath(fileID, path, std::move(done));
}

void MultimediaManager::makeThumb_fromPath(const std::optional<std::string>& fileID, const std::string& path,
                                          ThumbDone done)
{
    std::error_code error;
    // Without an id there is no key to cache under, so nothing is made.
    if (!fileID || !std::filesystem::is_regular_file(path, error)) {
        if (done) done(nullptr);
        return;
    }
    // A picture is decoded once however many rows ask for it meanwhile.
    const auto [making, isNew] = thumbsInMaking_.try_emplace(*fileID);
    // A later request for the same id joins the waiting list and leaves at the next line; the path
    // of the first request is the one that is read.
    if (done) making->second.push_back(std::move(done));
    if (!isNew) return;
    std::weak_ptr<MultimediaManager> weak = shared_from_this();
    // The box is worked out here, before the switch of threads, because it asks the screen. The
    // result returns to the main queue, since thumbsInMaking_ has no lock.
    oskit::GlobalQueue::async([weak, id = *fileID, path, box = thumbBoxPixels()] {
        auto made = makeThumb(path, box);
        oskit::MainQueue::async([weak, id, made = std::move(made)] {
            if (auto self = weak.lock()) self->thumbMade(id, made.thumb, made.diskBytes);
        });
    });
}

void MultimediaManager::thumbMade(const std::string& fileID, const Image& thumb, const std::vector<std::uint8_t>& diskBytes)
{
    // Stored before the callbacks run, so that asking again from one of them finds it cached. A
    // failure stores nothing, and a later request tries anew.
    if (thumb) ImageCache::sharedImageCache().storeImage_imageData_forKey(thumb, diskBytes, fileID);
    const auto making = thumbsInMaking_.find(fileID);
    if (making == thumbsInMaking_.end()) return;
    // The list is taken out and the entry erased first, because a callback may ask for the same id
    // again and so change the map during the loop.
    const auto waiting = std::move(making->second);
    thumbsInMaking_.erase(making);
    for (const auto& done : waiting) done(thumb);
}

// Scales on the calling thread and stays out of thumbsInMaking_. A picture that cannot be scaled
// leaves the cache as it was.
void MultimediaManager::generateThumb_andImageGuid(const Image& image, const std::string& key)
{
    auto thumb = UIImageScaleImage::compressImageWithPixelSize(image, {thumbBoxPixels(), thumbBoxPixels()});
    if (thumb) ImageCache::sharedImageCache().storeImage_imageData_forKey(thumb, {}, key);
}

CGSize MultimediaManager::getThumbSize(const std::optional<std::string>& fileID) const
{
    const auto thumb = fileID ? ImageCache::sharedImageCache().imageFromMemoryCacheForKey(*fileID) : nullptr;
    if (!thumb) return DEFAULT_THUMB_SIZE;
    // Converts the image's own points to those of the screen: 300 by 150 at scale 1 on a screen of
    // scale 3 becomes 100 by 50.
    const double toScreen = thumb->scale() / UIScreen::mainScreen().scale();
    const double width = thumb->size().width * toScreen;
    const double height = thumb->size().height * toScreen;
    if (width >= SMALLEST_THUMB_SIDE && height >= SMALLEST_THUMB_SIDE) return {width, height};
    // One side is under 40 here, so the height becomes 40 and the width follows: 60 by 30 gives 80
    // by 40. The limits then give up the proportions: 30 by 60 would be 20 wide and becomes 40 by
    // 40, while 200 by 20 would be 400 wide and is cut to the bubble's width.
    const double scaledWidth = width * SMALLEST_THUMB_SIDE / height;
    if (scaledWidth < SMALLEST_THUMB_SIDE) return {SMALLEST_THUMB_SIDE, SMALLEST_THUMB_SIDE};
    if (scaledWidth > maxBubbleWidth()) return {maxBubbleWidth(), SMALLEST_THUMB_SIDE};
    return {scaledWidth, SMALLEST_THUMB_SIDE};
}
