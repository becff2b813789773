#pragma once
// One conversation as a row, 66 points high: avatar, name, preview of the last message (or the
// unsent draft), time, unread badge, the tag of a fixed group and the pinned marker. Its data is
// a std::shared_ptr<XJConversation>; every binding redoes the whole row. Used by the conversation
// list and the list of sent mass messages. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJConversation;

class ChatCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(ChatCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double AVATAR_WIDTH = 50;

    explicit ChatCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;
    void layoutSubviews() override;
    // Sizes the badge and, beside a fixed group's tag, the name.
    void layoutDidFinish();

    // The draft saved under the key, none when there is none.
    static std::optional<std::string> getDraftContentWithID(const std::string& key);
    // "<conversation id>_<user id>_<server id>" of the signed-in session.
    static std::string draftKeyFor(const std::string& conversationID);
    static long getUnreadMeetingNum();
    static long getUnreadBroadcastNum();

    const std::shared_ptr<oskit::ui::UIImageView>& topchat() const { return topchat_; }
    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& time() const { return time_; }
    const std::shared_ptr<oskit::ui::UILabel>& content() const { return content_; }
    const std::shared_ptr<oskit::ui::UILabel>& unread() const { return unread_; }
    const std::shared_ptr<oskit::ui::UILabel>& fixedTag() const { return fixedTag_; }
    // The badge is a dot without a number.
    bool showsDot() const { return dotBadge_; }

private:
    void showPreview(XJConversation& conversation);
    void showBadge(const XJConversation& conversation);
    void showKind(const XJConversation& conversation);
    void showGroup(const XJConversation& conversation);
    void showApplication(const XJConversation& conversation);
    void showInvitationRow(const char* title, const char* image, bool broadcast);
    void showFixedRow(const char* title, const char* image);
    void showUser(const XJConversation& conversation);
    void setAvatarImage(const std::string& imageName);

    std::shared_ptr<oskit::ui::UIImageView> topchat_;
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> time_;
    std::shared_ptr<oskit::ui::UILabel> content_;
    std::shared_ptr<oskit::ui::UILabel> unread_;
    std::shared_ptr<oskit::ui::UILabel> fixedTag_;
    bool dotBadge_ = false;
};
