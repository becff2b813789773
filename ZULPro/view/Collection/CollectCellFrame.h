#pragma once
// The layout record of one favourite: measures its content for its show kind, holds its stored
// items, and fetches the pictures, voice clips and videos its row shows. When such a download
// ends (reported on the main thread) the record lays itself out again and posts DOWN_OK, on
// which the favourites screens reload their tables.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/CGGeometry.h"

class CollectCellFrameDownloadRelay;
class XJAttach;
class XJColloect;
class XJUser;

class CollectCellFrame : public std::enable_shared_from_this<CollectCellFrame> {
public:
    static std::shared_ptr<CollectCellFrame> init();
    ~CollectCellFrame();
    CollectCellFrame(const CollectCellFrame&) = delete;
    CollectCellFrame& operator=(const CollectCellFrame&) = delete;

    // "notify.CollectCellFrame.DOWN_OK", posted without object after a download's lay-out.
    static const std::string& DOWN_OK();
    // A text's size as the favourite rows draw it, within the text width of a bubble.
    static oskit::ui::CGSize sizeForEmojiText(const std::optional<std::string>& text);

    // Set the show kind first: the favourite is laid out for it.
    void setShowType(long showType) { showType_ = showType; }
    long showType() const { return showType_; }
    void setCollect(std::shared_ptr<XJColloect> collect);
    const std::shared_ptr<XJColloect>& collect() const { return collect_; }
    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    const std::shared_ptr<XJUser>& user() const { return user_; }

    const std::vector<std::shared_ptr<XJAttach>>& fileArray() const { return fileArray_; }
    oskit::ui::CGRect contentF() const { return contentF_; }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }
    const std::vector<std::string>& downloadFailedArray() const { return downloadFailedArray_; }

    // Download results, on the main thread.
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t error);
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach);

    void unRegistNotification();

private:
    CollectCellFrame() = default;
    class ItemWalk;

    void layOutText();
    void layOutItems();
    double reservePicture(const std::shared_ptr<XJAttach>& item, double& widest);
    void fetchVoiceOrVideo(const std::shared_ptr<XJAttach>& item);
    void requestDownload(const std::shared_ptr<XJAttach>& item);
    void requestThumbnail(const std::shared_ptr<XJAttach>& item, const std::string& path);
    bool hasFailed(const std::optional<std::string>& attachID) const;
    std::shared_ptr<XJAttach> itemMatching(const XJAttach& reported) const;
    void layOutAgainAndTell();

    long showType_ = 0;
    std::shared_ptr<XJColloect> collect_;
    std::shared_ptr<XJUser> user_;
    std::vector<std::shared_ptr<XJAttach>> fileArray_;
    oskit::ui::CGRect contentF_{};
    double cellHeight_ = 0;
    std::vector<std::string> downloadFailedArray_;
    std::shared_ptr<CollectCellFrameDownloadRelay> downloadRelay_;
    bool layingOut_ = false;
};
