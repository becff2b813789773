// The chat screen's pickers from the contacts side: the member list a typed "@" opens in a group,
// whose choice becomes a mention in the input; the company lookup a typed "#" opens, whose
// company picture the chat sends; and the group chooser of a forward.

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/CompanyListController.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"

using oskit::L;

namespace {
}  // namespace

// Called from the panel's should-change callback before the field has taken the edit. Only a
// replacement text of exactly "@" or "#" opens a screen, so longer text holding one of them opens
// none, and "@" counts in group chats alone.
void ChatDetailBoard_iPhone::afterAllowedEdit(oskit::ui::NSRange range, const std::string& text, bool isEmoji)
{
    if (isEmoji) return;
    if (text == "@" && isGroupKind()) {
        // The "@" is in the text by the time the picker shows.
        auto self = weakSelf();
        // The position is copied into the task because insertPickedMember later needs the spot of
        // this "@", wherever the caret is by then.
        oskit::MainQueue::async([self, at = range.location] {
            if (auto board = self.lock()) board->openGroupMemberPicker(at);
        });
    } else if (text == "#") {
        openCompanyLookup();
    }
}

void ChatDetailBoard_iPhone::openGroupMemberPicker(std::size_t atPosition)
{
    if (!chatGroup_ || !mChatToolView_) return;
    auto picker = oskit::board::Board::board<GroupMemberListBoard_iPhone>();
    picker->setGroupMembers(XJDataHelper::getUsersByGroupID(chatGroup_->ID()));
    // The signed-in user is held back from the list, so that members don't mention themselves.
    if (auto me = XJDataHelper::getUserByID(LoginModel::sharedInstance()->userid())) {
        picker->setNoShowGroupMembers(GroupMemberListBoard_iPhone::Users{me});
    }
    picker->setGroup(chatGroup_);
    picker->setIsSingleSelectMode(true);
    picker->setTitleString(L("Choose a member"));
    auto self = weakSelf();
    // The board is held weakly and the panel strongly, so the panel reference stays valid while
    // the picker lives, and a choice made after the board is gone does nothing. One name is taken,
    // in line with the single-select mode set above.
    picker->setSureBlock([self, panel = mChatToolView_, atPosition](const std::vector<std::string>& chosen) {
        auto board = self.lock();
        if (board && !chosen.empty()) board->insertPickedMember(*panel, atPosition, chosen.front());
    });
    navigationItem()->setBackBarButtonItem(
        std::make_shared<oskit::ui::UIBarButtonItem>(L("Back"), oskit::ui::UIBarButtonItemStyle::plain));
    if (auto* boards = stack()) boards->pushBoard_animated(picker, true);
}

// The entry is either the ALL_MEMBERS marker or a user ID. The marker is tested first, since it
// must not be looked up as a user. False means that there is no input field, that the member is
// unknown, or that the tracker declined.
bool ChatDetailBoard_iPhone::insertPickedMember(DetailChatToolView& panel, std::size_t atPosition, const std::string& entry)
{
    const auto& bar = panel.toolBar();
    if (!bar || !bar->inputTextView()) return false;
    auto& field = *bar->inputTextView();
    if (entry == GroupMemberListBoard_iPhone::ALL_MEMBERS) {
        // A mention of the whole group has no single user behind it, hence nullopt in place of an
        // ID.
        return mentionTracker_.insertMention(field, atPosition, InputMentionTracker::ALL_MEMBERS_NAME, std::nullopt);
    }
    const auto member = XJDataHelper::getUserByID(entry);
    if (!member) return false;
    return mentionTracker_.insertMention(field, atPosition, member->name().value_or(""), entry);
}

void ChatDetailBoard_iPhone::pickForwardGroup()
{
    auto picker = oskit::board::Board::board<GroupBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto self = weakSelf();
    picker->setSelectActionBlock([self](const std::shared_ptr<XJGroup>& group) {
        auto board = self.lock();
        if (!board || !group) return;
        // The user target is cleared before the group is set, so that an earlier choice of a
        // person does not remain beside the group.
        board->setTranUser(nullptr);
        board->setTranGroup(group);
        // The text for the confirmation falls back from name to ID to empty. The fallback is for
        // an absent name; a name that is present but empty is used as it is.
        board->confirmForward(group->name().value_or(group->ID().value_or("")));
    });
    if (auto* boards = stack()) boards->pushBoard_animated(picker, true);
}

void ChatDetailBoard_iPhone::openCompanyLookup()
{
    if (auto* navigation = navigationController()) {
        navigation->pushViewController_animated(std::make_shared<CompanyListController>(), true);
    }
}

void ChatDetailBoard_iPhone::sendCompanyDetailImage(const std::any& object)
{
    // The pointer form of any_cast yields null on another type instead of throwing. The object
    // must hold exactly a shared_ptr to UIImage; anything else, or a null picture, is ignored.
    const auto* picture = std::any_cast<std::shared_ptr<oskit::ui::UIImage>>(&object);
    if (picture && *picture) uploadImage(*picture);
}
