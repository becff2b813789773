/*
 * Puts pictures into views in two steps: the public methods set the placeholder at once, then hand
 * load an apply closure that knows how to set the final picture. load answers from memory_ when it
 * can and otherwise goes through the fetcher, finishing on the main queue. The two maps tie it
 * together: memory_ holds decoded pictures by address, and wanted_ records which address each view
 * is waiting for, so that a late answer can be told from a current one.
 */
#include "oskit/ui/UIImageDownloadCache.h"

#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIImageHttpFetcher.h"

namespace oskit::ui {

UIImageDownloadCache::UIImageDownloadCache() : fetcher_(UIImageHttpFetcher::fetcher()) {}

UIImageDownloadCache& UIImageDownloadCache::shared() {
  static UIImageDownloadCache cache;
  return cache;
}

std::shared_ptr<UIImage> UIImageDownloadCache::cachedImageForURL(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second;
}

void UIImageDownloadCache::loadImage_intoImageView_placeholder(const std::string& url,
                                                               const std::shared_ptr<UIImageView>& view,
                                                               std::shared_ptr<UIImage> placeholder) {
  if (!view) return;
  view->setImage(std::move(placeholder));
  UIImageView* raw = view.get();
  // The closure holds a bare pointer so that a pending load does not keep the view alive; load
  // calls it only while a strong reference exists.
  load(url, raw, view, [raw](const std::shared_ptr<UIImage>& image) { raw->setImage(image); });
}

void UIImageDownloadCache::loadImage_intoImageView_placeholder_completed(const std::string& url,
                                                                         const std::shared_ptr<UIImageView>& view,
                                                                         std::shared_ptr<UIImage> placeholder,
                                                                         Completed completed) {
  if (!view) return;
  view->setImage(std::move(placeholder));
  UIImageView* raw = view.get();
  load(url, raw, view, [raw](const std::shared_ptr<UIImage>& image) { raw->setImage(image); }, std::move(completed));
}

void UIImageDownloadCache::loadImage_intoButton_forState_placeholder(const std::string& url,
                                                                     const std::shared_ptr<UIButton>& button,
                                                                     unsigned state,
                                                                     std::shared_ptr<UIImage> placeholder) {
  if (!button) return;
  button->setImage_forState(std::move(placeholder), state);
  UIButton* raw = button.get();
  load(url, raw, button, [raw, state](const std::shared_ptr<UIImage>& image) { raw->setImage_forState(image, state); });
}

void UIImageDownloadCache::load(const std::string& url, const void* target, std::weak_ptr<UIView> view, Apply apply,
                               Completed completed) {
  wanted_[target] = url;
  // A hit finishes before load returns, completion included, so callers must be ready for the
  // callback during their own call.
  if (auto image = cachedImageForURL(url)) {
    apply(image);
    wanted_.erase(target);
    if (completed) completed(image);
    return;
  }
  if (!fetcher_ || url.empty()) {
    wanted_.erase(target);
    if (completed) completed(nullptr);
    return;
  }
  fetcher_(url, [this, url, target, view, apply, completed](std::optional<Bytes> bytes) {
    // The fetcher may answer on any thread, so the decoding and the use of both maps and the view
    // are moved to the main queue.
    MainQueue::async([this, url, target, view, apply, completed, bytes = std::move(bytes)] {
      auto image = bytes ? UIImage::imageWithData(*bytes) : nullptr;
      // Stored before the checks below, so a picture that comes too late for its view still serves
      // the next request. Bytes that do not decode are not stored, and a later load fetches again.
      if (image) memory_[url] = image;
      auto alive = view.lock();
      // If a view asked for A and then B, wanted_ holds B: A's answer stops here, and B's is
      // applied whichever comes first.
      auto it = wanted_.find(target);
      // A view reused for another address, or released, keeps what it shows.
      if (!alive || it == wanted_.end() || it->second != url) return;
      // Erased before the callbacks run, so a new load they start for the same view keeps its own
      // entry.
      wanted_.erase(it);
      if (image) apply(image);
      if (completed) completed(image);
    });
  });
}

}  // namespace oskit::ui
