/*
 * Fills the views of a conversation row from the bound conversation and sizes its badge. After
 * load has looked up the template's views, each binding first writes the general name, preview,
 * time and unread count, then lets showKind overwrite what that kind of conversation shows
 * differently. That order matters, because the kind-specific steps rely on the general values
 * being in place and replace only some of them. They also set dotBadge_, which the layout pass
 * reads to choose between a small dot and a numbered badge, so the relayout comes last.
 */
#include "ZULPro/view/message/ChatCell_iPhone.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/message/ApplicationCard.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/message/chat/ChatDraftStore.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using oskit::ui::UIControlStateNormal;

namespace {

constexpr std::int64_t kInvitationBadgeDelayMs = 10;
// Both the width and the height of a dot badge; layoutDidFinish halves it for the corner radius,
// which makes it a circle.
constexpr double kDotSide = 10;
constexpr double kBadgeHeight = 20;
constexpr double kBadgeMinWidth = 20;

// The row's layout, built in; the fixed group's tag and the pinned corner are our own look.
const char* const rowTemplate = R"({
  "size": [375, 66],
  "views": [
    {"name": "topchat", "class": "UIImageView", "frame": [363, 0, 12, 12], "background": "#1B6ACD",
     "autoresizing": ["flexibleLeftMargin"]},
    {"name": "icon", "class": "UIButton", "frame": [10, 8, 50, 50], "cornerRadius": 25, "clips": true, "font": 18},
    {"name": "name", "class": "UILabel", "frame": [70, 11, 225, 22], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "time", "class": "UILabel", "frame": [300, 12, 65, 18], "font": 12, "color": "#A0A0A0",
     "alignment": "right", "autoresizing": ["flexibleLeftMargin"]},
    {"name": "content", "class": "UILabel", "frame": [70, 37, 280, 19], "font": 14, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "unread", "class": "UILabel", "frame": [48, 4, 20, 20], "font": 12, "color": "#FFFFFF",
     "background": "#FF3B30", "alignment": "center", "cornerRadius": 10, "clips": true},
    {"name": "fixedTag", "class": "UILabel", "frame": [200, 13, 34, 18], "font": 11, "color": "#1B6ACD",
     "borderWidth": 1, "borderColor": "#1B6ACD", "cornerRadius": 3, "alignment": "center", "text": "Fixed"}
  ]})";

// The pointer form of any_cast gives null for empty data or data of another type instead of
// throwing, so dataDidChanged needs just one null check.
std::shared_ptr<XJConversation> conversationOf(const std::any& data)
{
    const auto* conversation = std::any_cast<std::shared_ptr<XJConversation>>(&data);
    return conversation ? *conversation : nullptr;
}

// The query narrows by read state and the loop by command name. A user database that can't be
// opened or a failed query counts as 0, so the caller hides the dot instead of reporting an error.
long unreadInvitations(const char* cmdName)
{
    if (!LoginModel::sharedInstance()->openUserLocalDatabase()) return 0;
    const auto unread = oskit::board::ActiveRecordQuery<MeetingModel>().where("isRead", std::int64_t{0}).fetch();
    if (!unread.succeed) return 0;
    long count = 0;
    for (const MeetingModel& invitation : unread.records) count += invitation.cmdName == cmdName ? 1 : 0;
    return count;
}

}  // namespace

// The template is registered under the class name; its "name" entries must match the strings that
// load passes to viewNamed.
ChatCell_iPhone::ChatCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), rowTemplate);
}

void ChatCell_iPhone::load()
{
    topchat_ = viewNamed<oskit::ui::UIImageView>("topchat");
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    time_ = viewNamed<oskit::ui::UILabel>("time");
    content_ = viewNamed<oskit::ui::UILabel>("content");
    // A long name or message is cut at its tail, as the platform's rows do.
    name_->setExpectsTruncation(true);
    content_->setExpectsTruncation(true);
    unread_ = viewNamed<oskit::ui::UILabel>("unread");
    fixedTag_ = viewNamed<oskit::ui::UILabel>("fixedTag");
    fixedTag_->setHidden(true);
    icon_->setUserInteractionEnabled(false);  // taps go to the table row
}

std::optional<std::string> ChatCell_iPhone::getDraftContentWithID(const std::string& key)
{
    return ChatDraftStore::draftOf(key);
}

std::string ChatCell_iPhone::draftKeyFor(const std::string& conversationID)
{
    return ChatDraftStore::keyFor(conversationID);
}

long ChatCell_iPhone::getUnreadMeetingNum() { return unreadInvitations("MeetReq"); }

long ChatCell_iPhone::getUnreadBroadcastNum() { return unreadInvitations("LiveMeetReq"); }

// Redoes the row in a fixed order: reset, general values, kind, layout. Data without a
// conversation changes none of the views and only asks for a layout.
void ChatCell_iPhone::dataDidChanged()
{
    const auto conversation = conversationOf(data());
    if (!conversation) {
        relayout();
        return;
    }
    fixedTag_->setHidden(true);
    icon_->setTitle_forState("", UIControlStateNormal);
    name_->setText(conversation->name().value_or(""));
    showPreview(*conversation);
    time_->setText(ZODUtility::dateWithTimeStampUsString(conversation->date().value_or("")));
    showBadge(*conversation);
    icon_->setBackgroundColor(oskit::ui::UIColor::clearColor());
    // Must be reset before showKind, whose branches only ever turn it on; otherwise a row that
    // once showed a dot would go on hiding its number under later conversations.
    dotBadge_ = false;
    showKind(*conversation);
    topchat_->setHidden(!TopChatModel::sharedInstance().isTopChat(conversation->ID().value_or("")));
    relayout();
}

// Takes the conversation non-const because a shake message is rewritten in the object itself: the
// row's data shares that object, so later bindings read the "[Poke]" text straight away. A
// non-empty draft then takes the place of the message preview.
void ChatCell_iPhone::showPreview(XJConversation& conversation)
{
    if (conversation.content() && oskit::TextCase::equalsIgnoringAsciiCase(*conversation.content(), "::Shake")) {
        conversation.setContent(L("[Poke]"));
    }
    // Drops the styled text that a draft may have left from an earlier binding before the plain
    // text is set.
    content_->setAttributedText(std::nullopt);
    // Messages carry the wire codes: shown as names first, so that the keyboard's names become the
    // placeholder.
    content_->setText(
        NSStringEmojiReplace::faceSubjectReplace(NSStringEmojiReplace::faceReplace(conversation.content())).value_or(""));
    const auto draft = getDraftContentWithID(draftKeyFor(conversation.ID().value_or("")));
    if (!draft || draft->empty()) return;
    const std::string mark = "[" + L("Draft") + "]";
    oskit::ui::NSAttributedString preview(mark + *draft);
    oskit::ui::NSTextAttributes red;
    red.foregroundColor = oskit::ui::UIColor::redColor();
    // The red range is measured through an attributed string, not with mark.size(), which counts
    // bytes and can differ once "Draft" is translated. With the untranslated "[Draft]" it covers
    // the first 7 characters, and the draft itself keeps the label's colour.
    preview.addAttributes_range(red, {0, oskit::ui::NSAttributedString(mark).length()});
    content_->setAttributedText(preview);
}

// A count of 99 shows as "99", while 100 and above show as "99+", which keeps the badge narrow. At
// 0 the label is hidden and its old text stays, unseen. Kinds that use a dot blank the text
// afterwards.
void ChatCell_iPhone::showBadge(const XJConversation& conversation)
{
    const std::int64_t count = conversation.unreadCount();
    unread_->setHidden(count == 0);
    if (count != 0) unread_->setText(count >= 100 ? "99+" : std::to_string(count));
}

// Runs after the general values are written, so a branch changes only what differs: a temporary
// talk needs just its avatar, while the fixed rows replace the title and preview too. A type that
// matches no branch keeps the general name and preview.
void ChatCell_iPhone::showKind(const XJConversation& conversation)
{
    const std::string type = conversation.type().value_or("");
    if (type == XJMessage::MSGTYPE_TEMP_TALK()) {
        setAvatarImage("chat_talk_group");
    } else if (type == XJMessage::MSGTYPE_GROUP()) {
        showGroup(conversation);
    } else if (type == XJMessage::MSGTYPE_AFFICHE()) {
        showApplication(conversation);
    } else if (type == XJMessage::MSGTYPE_MSEND()) {
        showFixedRow("Group messages", "chat_mass");
    } else if (type == XJMessage::MSGTYPE_MEETING()) {
        showInvitationRow("Video Meeting", "chat_meeting", false);
    } else if (type == XJMessage::MSGTYPE_BROADCAST()) {
        showInvitationRow("Video Live", "chat_live", true);
    } else if (type == XJMessage::MSGTYPE_FRIENDINVITE()) {
        showFixedRow("New Friends", "chat_friend");
    } else if (type == XJMessage::MSGTYPE_MSG()) {
        showUser(conversation);
    }
}

void ChatCell_iPhone::setAvatarImage(const std::string& imageName)
{
    icon_->setImage_forState(oskit::ui::UIImage::imageNamed(imageName), UIControlStateNormal);
}

// The fixed tag appears only if the group is found in the local data and has the fixed type;
// unhiding it is also what makes layoutDidFinish fit the name and tag side by side. The same
// default picture serves as the placeholder during a download and as the avatar when there is no
// picture address.
void ChatCell_iPhone::showGroup(const XJConversation& conversation)
{
    const auto group = XJDataHelper::getGroupByID(conversation.ID());
    if (group && group->type() == XJGroup::TYPE_FIXGROUP()) fixedTag_->setHidden(false);
    if (const auto url = UIImageViewXJIM::pictureURL(conversation.pic())) {
        oskit::ui::UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(
            *url, icon_, UIControlStateNormal, oskit::ui::UIImage::imageNamed("chat_group"));
    } else {
        setAvatarImage("chat_group");
    }
}

// For this kind the conversation's name holds the card's XML, which dataDidChanged has already put
// into the name label, so both branches must replace it: with the application's name if it parses,
// else with "Bulletin". In the second case the preview set earlier stays.
void ChatCell_iPhone::showApplication(const XJConversation& conversation)
{
    dotBadge_ = true;
    if (const auto card = ApplicationCard::fromXML(conversation.name().value_or(""))) {
        name_->setText(card->app_name);
        content_->setAttributedText(std::nullopt);
        content_->setText(card->title);
        const auto webserver = LoginModel::sharedInstance()->webserver();
        if (card->icon && webserver) {
            std::string address = *card->icon;
            // Replaces each "[webserver]" marker, 11 characters long, with the session's server.
            // The search resumes behind the inserted text, so a server value that contained the
            // marker could not loop forever. For "[webserver]/a.png" and an 8-character server,
            // the match is at 0 and the next search starts at 8.
            for (auto at = address.find("[webserver]"); at != std::string::npos;
                 at = address.find("[webserver]", at + webserver->size())) {
                address.replace(at, 11, *webserver);
            }
            oskit::ui::UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(
                UIImageViewXJIM::percentEscaped(address), icon_, UIControlStateNormal, nullptr);
        }
    } else {
        name_->setText(L("Bulletin"));
        setAvatarImage("chat_bulletin");
    }
    // Leaves a plain dot; whether it is visible was already decided by showBadge from the unread
    // count.
    unread_->setText("");
}

// The title is a localization key. Clearing the content also removes a draft or message preview
// that showPreview has just written.
void ChatCell_iPhone::showFixedRow(const char* title, const char* image)
{
    name_->setText(L(title));
    setAvatarImage(image);
    content_->setAttributedText(std::nullopt);
    content_->setText("");
}

// Here the dot depends on the unread invitations in the local database, not on the conversation's
// own count. Until the delayed step runs, the visibility set by showBadge stands.
void ChatCell_iPhone::showInvitationRow(const char* title, const char* image, bool broadcast)
{
    showFixedRow(title, image);
    dotBadge_ = true;
    unread_->setText("");
    // A weak reference keeps the waiting step from prolonging the cell's life. shared_from_this
    // requires the cell to be owned by a shared_ptr.
    std::weak_ptr<ChatCell_iPhone> self = std::static_pointer_cast<ChatCell_iPhone>(shared_from_this());
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kInvitationBadgeDelayMs, [self, broadcast] {
        const auto cell = self.lock();
        if (!cell) return;
        const long unread = broadcast ? getUnreadBroadcastNum() : getUnreadMeetingNum();
        cell->unread_->setHidden(unread <= 0);
    });
}

void ChatCell_iPhone::showUser(const XJConversation& conversation)
{
    const std::string ownID = LoginModel::sharedInstance()->userid().value_or("");
    // The user's own ID stands for the computer only when there is no message ID; with one, the
    // row is drawn like that of another user.
    if (conversation.ID().value_or("") == ownID && conversation.messageID().value_or("").empty()) {
        name_->setText(L("My Computer"));
        setAvatarImage("chat_pc");
        return;
    }
    auto placeholder = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        ZODUtility::initialsOfName(conversation.name()), ZODUtility::getButtonBackgroundColor_withUserId(conversation.ID()),
        oskit::ui::UIColor::whiteColor(), icon_->titleLabel()->font(), AVATAR_WIDTH);
    if (const auto url = UIImageViewXJIM::pictureURL(conversation.pic())) {
        oskit::ui::UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(*url, icon_, UIControlStateNormal,
                                                                                          std::move(placeholder));
    } else {
        icon_->setImage_forState(std::move(placeholder), UIControlStateNormal);
    }
    if (conversation.messageID()) {
        // The mass-message list shows a dot instead of a number.
        dotBadge_ = true;
        unread_->setText("");
    }
}

// The base class lays out first, so that the sizes computed here have the last word.
void ChatCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    layoutDidFinish();
}

// Resizes the badge around its current centre, so repeated passes don't shift it. From the
// template's frame (48, 4, 20, 20) the centre is (58, 14), and a dot becomes (53, 9, 10, 10). The
// check on name_ covers a layout before load, when the views are still null, and a row with no
// name yet.
void ChatCell_iPhone::layoutDidFinish()
{
    if (!name_ || name_->text().empty()) return;
    const auto centre = oskit::ui::CGPoint{unread_->frame().midX(), unread_->frame().midY()};
    oskit::ui::CGSize badge{kDotSide, kDotSide};
    double radius = kDotSide / 2;
    if (!dotBadge_) {
        const auto measured = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(unread_->text(), unread_->font(),
                                                                                      {40, kBadgeHeight});
        // Text narrower than 20 points gets a round 20 by 20 badge; wider text gets 5 points of
        // extra room, so a measured 24 becomes 29.
        badge = {measured.width < kBadgeMinWidth ? kBadgeMinWidth : measured.width + 5, kBadgeHeight};
        radius = kBadgeHeight / 2;
    }
    unread_->setFrame({centre.x - badge.width / 2, centre.y - badge.height / 2, badge.width, badge.height});
    unread_->layer().cornerRadius = radius;
    if (fixedTag_->isHidden()) return;
    const double screenWidth = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    const double timeWidth = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
                                 time_->text(), time_->font(), {60, name_->frame().size.height})
                                 .width;
    // The name may use what the time and the fixed gaps leave: on a 375-point screen with a
    // 40-point time, 375 - 70 - 10 - 40 - 16 - 5 = 234.
    const double nameWidth = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
                                 name_->text(), name_->font(),
                                 {screenWidth - 70 - 10 - timeWidth - 16 - 5, name_->frame().size.height})
                                 .width;
    auto nameFrame = name_->frame();
    nameFrame.size.width = nameWidth;
    name_->setFrame(nameFrame);
    auto tagFrame = fixedTag_->frame();
    // The tag follows the measured name, not the template's position: a name at x 70 that is 100
    // wide puts it at 175.
    tagFrame.origin.x = nameFrame.origin.x + nameWidth + 5;
    fixedTag_->setFrame(tagFrame);
}
