#pragma once
// The display model of one message row of the chat screen: what the cells need of a stored
// one-to-one or group message (time text, direction, sender, display text, the items shown in
// order, the display kind and the quoted message of a reply).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XJAttach;
class XJMessage;

class Message {
public:
    using Text = std::optional<std::string>;

    // Display kinds: the cell the chat screen builds for a row.
    static constexpr std::uint64_t SHOW_TEXT = 0;
    static constexpr std::uint64_t SHOW_VOICE = 1;
    static constexpr std::uint64_t SHOW_VIDEO = 2;
    static constexpr std::uint64_t SHOW_FILE = 3;
    static constexpr std::uint64_t SHOW_PICTURE = 4;
    static constexpr std::uint64_t SHOW_AUDIO_CALL = 5;
    static constexpr std::uint64_t SHOW_VIDEO_CALL = 6;
    static constexpr std::uint64_t SHOW_MIXED = 7;
    static constexpr std::uint64_t SHOW_UNCONFIRMED_SIGN = 8;
    static constexpr std::uint64_t SHOW_LOCATION = 9;
    static constexpr std::uint64_t SHOW_APP = 10;
    static constexpr std::uint64_t SHOW_CUSTOM = 11;

    // Bit of XJMessage::flag marking a message whose reading the reader confirms.
    static constexpr std::int64_t SIGN_MESSAGE_FLAG = 0x20000;

    // Stores the record and derives every field from it.
    void setMsg(std::shared_ptr<XJMessage> msg);
    const std::shared_ptr<XJMessage>& msg() const { return msg_; }
    void reloadMessage();
    void updateMsgShowType();
    // The reader confirmed a sign message: the mark is stored and the row shows its content.
    void setConfirmMessageRead();

    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool on) { isSelected_ = on; }
    bool isChatToSelf() const { return isChatToSelf_; }
    void setIsChatToSelf(bool on) { isChatToSelf_ = on; }
    // 0 incoming, 1 outgoing.
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    const Text& icon() const { return icon_; }
    void setIcon(Text icon) { icon_ = std::move(icon); }
    const Text& chatUserID() const { return chatUserID_; }
    void setChatUserID(Text id) { chatUserID_ = std::move(id); }
    const Text& chatName() const { return chatName_; }
    void setChatName(Text name) { chatName_ = std::move(name); }
    const Text& userNick() const { return userNick_; }
    void setUserNick(Text nick) { userNick_ = std::move(nick); }
    const Text& time() const { return time_; }
    void setTime(Text time) { time_ = std::move(time); }
    const Text& content() const { return content_; }
    void setContent(Text content) { content_ = std::move(content); }
    std::uint64_t showType() const { return showType_; }
    void setShowType(std::uint64_t kind) { showType_ = kind; }
    const std::vector<std::shared_ptr<XJAttach>>& fileArray() const { return fileArray_; }
    void setFileArray(std::vector<std::shared_ptr<XJAttach>> items) { fileArray_ = std::move(items); }
    const std::shared_ptr<Message>& replyMsg() const { return replyMsg_; }
    void setReplyMsg(std::shared_ptr<Message> reply) { replyMsg_ = std::move(reply); }

    // The kind tags of the shown items, in order ("[text][pic]").
    const std::string& typeText() const { return typeText_; }
    bool isGroupMessage() const;

    // The shown name of an @-mention item ("<user id>;<name>"): the second field, absent when
    // the name has none.
    static Text mentionNameOf(const std::string& itemName);

    // How many quotes deep a chain of replies is followed: each quoted model holds its own quote
    // up to this depth, so a reply chain a sender built in a circle ends.
    static constexpr int QUOTE_DEPTH = 4;

private:
    void reloadQuoting(int depth);
    void walkItems(const std::vector<std::shared_ptr<XJAttach>>& items, std::string& text, int depth);
    void takeReply(const std::shared_ptr<XJAttach>& reply, int depth);
    bool showsFileAsPicture(const XJAttach& item) const;

    std::string typeText_;
    bool isSelected_ = false;
    bool isChatToSelf_ = false;
    std::int32_t type_ = 0;
    Text icon_;
    Text chatUserID_;
    Text chatName_;
    Text userNick_;
    Text time_;
    Text content_;
    std::uint64_t showType_ = SHOW_TEXT;
    std::vector<std::shared_ptr<XJAttach>> fileArray_;
    std::shared_ptr<XJMessage> msg_;
    std::shared_ptr<Message> replyMsg_;
    int quoteDepth_ = 0;
};
