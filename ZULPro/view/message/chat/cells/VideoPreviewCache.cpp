/*
 * Makes each preview once however many callers ask: the first request for an id starts the
 * background work, later ones join its list in making_, and made answers them together on the main
 * queue.
 */
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"

#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/media/VideoPreviewImage.h"

VideoPreviewCache& VideoPreviewCache::shared()
{
    static VideoPreviewCache cache;
    return cache;
}

VideoPreviewCache::Image VideoPreviewCache::cachedPreview(const std::string& attachID) const
{
    const auto found = previews_.find(attachID);
    return found == previews_.end() ? nullptr : found->second;
}

void VideoPreviewCache::previewOf(const std::string& attachID, const std::string& path, Done done)
{
    if (auto preview = cachedPreview(attachID)) return done(preview);
    auto& waiting = making_[attachID];
    waiting.push_back(std::move(done));
    // A second entry means the work is already under way.
    if (waiting.size() > 1) return;
    oskit::GlobalQueue::async([attachID, path] {
        auto preview = oskit::media::VideoPreviewImage::imageAtTimeZero(path);
        oskit::MainQueue::async([attachID, preview] { VideoPreviewCache::shared().made(attachID, preview); });
    });
}

void VideoPreviewCache::made(const std::string& attachID, const Image& preview)
{
    if (preview) previews_[attachID] = preview;
    // The list is taken out and erased before the calls, because a callback may ask for the same
    // id again and change making_.
    auto waiting = std::move(making_[attachID]);
    making_.erase(attachID);
    for (auto& done : waiting) done(preview);
}
