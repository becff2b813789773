#pragma once
// Still pictures of the chat's short videos, by attachment id: made from the video file on a
// background queue and kept for the process; what waits for one hears it on the main thread. A
// file that gives no picture (one still arriving, one that is no video) is tried again when next
// asked. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIImage.h"

class VideoPreviewCache {
public:
    using Image = std::shared_ptr<oskit::ui::UIImage>;
    using Done = std::function<void(const Image&)>;

    static VideoPreviewCache& shared();

    // The preview made already, none otherwise.
    Image cachedPreview(const std::string& attachID) const;
    // Makes the preview when it is not made yet; done hears it (none when the file gave none),
    // at once when it is made already.
    void previewOf(const std::string& attachID, const std::string& path, Done done);

    void reset() { previews_.clear(); }

private:
    void made(const std::string& attachID, const Image& preview);

    std::map<std::string, Image> previews_;
    std::map<std::string, std::vector<Done>> making_;
};
