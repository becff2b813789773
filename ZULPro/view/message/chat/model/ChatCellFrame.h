#pragma once
// The layout record of one row of the chat screen: a message row holds its message model, a tip
// row a line of text. Setting either computes, once, every frame the row's cell needs and the
// row's height; cells only place their views on these frames.
//
// The record also fetches what its row shows: a missing picture or voice clip is downloaded
// through the attachment download queue, and the upload results of the row's items are
// followed. Every result reaches the record on the main thread (the download queue reports on
// its workers, uploads may be reported under the upload queue's lock), 20 ms later; the record
// then lays itself out again and posts DOWN_OK, on which the chat screen reloads its table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/foundation/Notification.h"
#include "oskit/ui/CGGeometry.h"

class Message;
class XJAttach;
class ChatCellFrameDownloadRelay;

namespace oskit::ui {
class UIRichLabel;
}

class ChatCellFrame : public std::enable_shared_from_this<ChatCellFrame> {
public:
    // What the bubble of a row shows, top to bottom, each on the frame reserved for it (in row
    // coordinates): a run of text and mentions in one label, the quote of a reply, a picture
    // (the thumbnail's whole block) or a card (files, and in mixed rows every other item).
    struct Piece {
        enum class Kind { text, reply, picture, card, voice, video, call };
        Kind kind;
        // The item of the model's fileArray that the piece shows; for text, the last item of
        // the run.
        std::size_t itemIndex;
        // The run's text as sent (wire emoticon codes), for text pieces.
        std::string text;
        oskit::ui::CGRect frame;
    };

    static std::shared_ptr<ChatCellFrame> init();
    ~ChatCellFrame();
    ChatCellFrame(const ChatCellFrame&) = delete;
    ChatCellFrame& operator=(const ChatCellFrame&) = delete;

    void setMessage(std::shared_ptr<Message> message);
    const std::shared_ptr<Message>& message() const { return message_; }
    void setTip(std::optional<std::string> tip);
    const std::optional<std::string>& tip() const { return tip_; }
    bool isTipRow() const { return tip_ && !tip_->empty(); }

    // A message text's size as the text cells draw it, within the widest bubble's text width.
    static oskit::ui::CGSize sizeForEmojiText(const std::optional<std::string>& text);
    // The height of a reply quote within the width.
    static double calculateReplyMessage_width(const std::string& text, double maxWidth);
    // Sets up a label to draw message text exactly as it is measured here.
    static void styleMessageLabel(oskit::ui::UIRichLabel& label);
    // The point size of message text by the user's chat font setting; none for an unknown value.
    static std::optional<double> chatFontSize();

    // The reader confirmed a sign message.
    void setConfirmMessageRead();

    void registUploadNotification();
    void unRegistUploadNotification();
    void registNotification();
    void unRegistNotification();
    void handleNotification_AttachCell_iPhone_UPLOAD_OK(const oskit::Notification& notification);
    void handleNotification_AttachCell_iPhone_UPLOAD_FAILED(const oskit::Notification& notification);

    // Fetches the item through the download queue, this record hearing the result; an item
    // without a path gets the queue's own target first.
    void requestDownload(const std::shared_ptr<XJAttach>& item);
    // Download results, on the main thread (the download queue's reports are brought here).
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t error);
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach);

    // "notify.ChatCellFrame.DOWN_OK", posted without object after every later lay-out.
    static const std::string& DOWN_OK();

    const std::vector<std::string>& downloadFailedArray() const { return downloadFailedArray_; }
    const std::string& rMsgString() const { return rMsgString_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

    bool showTime() const { return showTime_; }
    void setShowTime(bool on) { showTime_ = on; }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }
    oskit::ui::CGSize rMsgSize() const { return rMsgSize_; }
    void setRMsgSize(oskit::ui::CGSize size) { rMsgSize_ = size; }
    oskit::ui::CGRect iconF() const { return iconF_; }
    void setIconF(oskit::ui::CGRect frame) { iconF_ = frame; }
    oskit::ui::CGRect nameF() const { return nameF_; }
    void setNameF(oskit::ui::CGRect frame) { nameF_ = frame; }
    oskit::ui::CGRect timeF() const { return timeF_; }
    void setTimeF(oskit::ui::CGRect frame) { timeF_ = frame; }
    oskit::ui::CGRect contentF() const { return contentF_; }
    void setContentF(oskit::ui::CGRect frame) { contentF_ = frame; }
    oskit::ui::CGRect tipF() const { return tipF_; }
    void setTipF(oskit::ui::CGRect frame) { tipF_ = frame; }

private:
    ChatCellFrame();

    class ItemWalk;

    void layOut();
    void layOutText(double top);
    void layOutItems(double top);
    void layOutSender();
    void placePieces();
    std::string replyQuoteOf(const XJAttach& reply) const;
    void layOutAgainAndTell();
    // The row's item that the report names (same id and message id), if any.
    std::shared_ptr<XJAttach> itemMatching(const XJAttach& reported) const;
    bool hasFailed(const std::optional<std::string>& attachID) const;
    void requestThumbnail(const std::shared_ptr<XJAttach>& item, const std::string& path);
    void reservePicture(const std::shared_ptr<XJAttach>& item, std::size_t index, ItemWalk& walk);
    void reserveVoice(const std::shared_ptr<XJAttach>& item);
    void afterUploadResult(const std::shared_ptr<XJAttach>& uploaded, std::int64_t status);

    std::vector<std::string> downloadFailedArray_;
    std::string rMsgString_;
    bool showTime_ = false;
    double cellHeight_ = 0;
    std::shared_ptr<Message> message_;
    std::optional<std::string> tip_;
    oskit::ui::CGSize rMsgSize_{};
    oskit::ui::CGRect iconF_{};
    oskit::ui::CGRect nameF_{};
    oskit::ui::CGRect timeF_{};
    oskit::ui::CGRect contentF_{};
    oskit::ui::CGRect tipF_{};
    std::vector<Piece> pieces_;

    std::shared_ptr<ChatCellFrameDownloadRelay> downloadRelay_;
    bool layingOut_ = false;
};
