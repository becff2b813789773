#pragma once
// Loads pictures by address into image views and buttons: the placeholder shows at once, the
// picture replaces it when it arrives (on the main queue), and a view given a new address
// forgets the old one. Pictures are kept in memory by address. The fetching itself is handed
// to a fetcher: HTTP by default; a test may install its own, and without one only the
// placeholder shows.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"

namespace oskit::ui {

class UIImageDownloadCache {
 public:
  using Bytes = std::vector<uint8_t>;
  // Fetches the address and calls back once, on any thread, with the bytes or nothing.
  using Fetcher = std::function<void(const std::string& url, std::function<void(std::optional<Bytes>)> done)>;

  UIImageDownloadCache();  // fetches over HTTP
  static UIImageDownloadCache& shared();
  void setFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

  // Called once when the view's load is over, with the picture shown or with none (no address,
  // nothing fetched); not when the view was given another address meanwhile.
  using Completed = std::function<void(const std::shared_ptr<UIImage>& image)>;

  void loadImage_intoImageView_placeholder(const std::string& url, const std::shared_ptr<UIImageView>& view,
                                           std::shared_ptr<UIImage> placeholder);
  void loadImage_intoImageView_placeholder_completed(const std::string& url, const std::shared_ptr<UIImageView>& view,
                                                     std::shared_ptr<UIImage> placeholder, Completed completed);
  void loadImage_intoButton_forState_placeholder(const std::string& url, const std::shared_ptr<UIButton>& button,
                                                 unsigned state, std::shared_ptr<UIImage> placeholder);
  std::shared_ptr<UIImage> cachedImageForURL(const std::string& url) const;
  void clearMemory() { memory_.clear(); }

 private:
  using Apply = std::function<void(const std::shared_ptr<UIImage>&)>;
  void load(const std::string& url, const void* target, std::weak_ptr<UIView> view, Apply apply,
            Completed completed = {});

  Fetcher fetcher_;
  std::map<std::string, std::shared_ptr<UIImage>> memory_;
  std::map<const void*, std::string> wanted_;  // the address each view waits for
};

}  // namespace oskit::ui
