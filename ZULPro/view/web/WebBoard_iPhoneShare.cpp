// The share panel of the web page screen: forward the page's link to a colleague or to a group,
// copy it, or reload the page.
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/WebReplyCode.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIPasteboard.h"
#include "oskit/web/WKWebView.h"

using oskit::L;
using oskit::ui::CGRect;
using oskit::ui::UIAlertAction;
using oskit::ui::UIAlertActionStyle;
using oskit::ui::UIAlertController;
using oskit::ui::UIAlertControllerStyle;
using oskit::ui::UIColor;

namespace {

constexpr long kForwardAlertTag = 100;

}  // namespace

void WebBoard_iPhone::addShareView()
{
    const auto bounds = view()->bounds();
    const double height = kSharePanelHeight;
    const double bottom = AppLook::isNotchedScreen() ? AppLook::notchedBottomInset : 0;
    auto panel = std::make_shared<oskit::ui::UIView>(
        CGRect{0, bounds.size.height - height - 64 - bottom, bounds.size.width, height});
    panel->setBackgroundColor(ZODUtility::colorWithHexString("#ebebeb"));
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    const auto tapped = [weak](oskit::ui::UIControl& button) {
        if (auto board = weak.lock()) board->buttonAction(button.tag());
    };
    const char* images[] = {"sendToFriend", "copyUrl", "reloadWeb"};
    const char* titles[] = {"Share", "Copy link", "Refresh"};
    for (int i = 0; i < 3; ++i) {
        const double x = 20 + 80 * i;
        auto button = std::make_shared<oskit::ui::UIButton>(CGRect{x, 15, 60, 60});
        button->setBackgroundImage_forState(oskit::ui::UIImage::imageNamed(images[i]), oskit::ui::UIControlStateNormal);
        button->setTag(i);
        button->addTarget_action_forControlEvents(tapped, oskit::ui::UIControlEventTouchUpInside);
        panel->addSubview(button);
        auto label = std::make_shared<oskit::ui::UILabel>(CGRect{x, 75, 60, 20});
        label->setTextAlignment(oskit::ui::NSTextAlignment::center);
        label->setFont(oskit::ui::UIFont::systemFontOfSize(11));
        label->setText(L(titles[i]));
        panel->addSubview(label);
    }
    auto strip = std::make_shared<oskit::ui::UIView>(CGRect{0, 110, bounds.size.width, 20});
    strip->setBackgroundColor(UIColor::whiteColor());
    panel->addSubview(strip);
    auto cancel = std::make_shared<oskit::ui::UIButton>(CGRect{0, 130, bounds.size.width, 40});
    cancel->setTitle_forState(L("Cancel"), oskit::ui::UIControlStateNormal);
    cancel->setTitleColor_forState(UIColor::blackColor(), oskit::ui::UIControlStateNormal);
    cancel->setBackgroundColor(UIColor::whiteColor());
    cancel->setTag(3);
    cancel->addTarget_action_forControlEvents(tapped, oskit::ui::UIControlEventTouchUpInside);
    panel->addSubview(cancel);
    view()->addSubview(panel);
    shareView_ = panel;
}

void WebBoard_iPhone::buttonAction(long tag)
{
    if (shareView_) shareView_->removeFromSuperview();
    shareView_.reset();
    switch (tag) {
    case 0:
        shareArticleToFriend();
        break;
    case 1:
        if (shareUrl_.empty()) {
            presentFailureTips(L("No shared URL was provided"));
        } else {
            oskit::ui::UIPasteboard::generalPasteboard().setString(shareUrl_);
        }
        break;
    case 2:
        if (webView_) webView_->reload();
        break;
    default:
        break;
    }
}

void WebBoard_iPhone::shareArticleToFriend()
{
    if (shareUrl_.empty()) {
        presentFailureTips(L("No shared URL was provided"));
        return;
    }
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, L("Forward to"),
                                                                                    UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("All Contacts"), UIAlertActionStyle::defaultStyle, [weak](const UIAlertAction&) {
            if (auto board = weak.lock()) board->forwardShare();
        }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Groups"), UIAlertActionStyle::defaultStyle, [weak](const UIAlertAction&) {
            if (auto board = weak.lock()) board->forwardShareToGroup();
        }));
    presentViewController_animated_completion(sheet, true);
}

void WebBoard_iPhone::forwardShare()
{
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSingleMode(true);
    picker->setIsSelectMode(false);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    picker->setSureBlock([weak](const std::vector<std::string>& userIDs) {
        auto board = weak.lock();
        if (!board) return;
        const auto users = XJDataHelper::getUserByUserIDList(userIDs);
        if (users.empty()) return;
        // The receiver is the one chosen last.
        board->tranUser_ = users.front();
        board->tranGroup_.reset();
        board->confirmForwardTo(users.front()->name().value_or(""));
    });
    if (auto* own = stack()) own->pushBoard_animated(picker, true);
}

void WebBoard_iPhone::forwardShareToGroup()
{
    auto chooser = oskit::board::Board::board<GroupBoard_iPhone>();
    chooser->setIsSelectMode(true);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    chooser->setSelectActionBlock([weak](const std::shared_ptr<XJGroup>& group) {
        auto board = weak.lock();
        if (!board || !group) return;
        board->tranGroup_ = group;
        board->tranUser_.reset();
        board->confirmForwardTo(group->name().value_or(""));
    });
    if (auto* own = stack()) own->pushBoard_animated(chooser, true);
}

void WebBoard_iPhone::confirmForwardTo(const std::string& name)
{
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Are you sure to forward this message to ") + name + "?", UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Cancel"), UIAlertActionStyle::cancel, [weak](const UIAlertAction&) {
            if (auto shown = weak.lock()) shown->alertView_clickedButtonAtIndex(kForwardAlertTag, 0);
        }));
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("OK"), UIAlertActionStyle::defaultStyle, [weak](const UIAlertAction&) {
            if (auto shown = weak.lock()) shown->alertView_clickedButtonAtIndex(kForwardAlertTag, 1);
        }));
    presentViewController_animated_completion(alert, true);
}

void WebBoard_iPhone::alertView_clickedButtonAtIndex(long tag, long buttonIndex)
{
    if (tag != kForwardAlertTag || buttonIndex != 1) return;
    const std::optional<std::string> receiver = tranUser_ ? tranUser_->ID() : tranGroup_ ? tranGroup_->ID() : std::nullopt;
    if (!receiver || receiver->empty()) return;
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string webserver = LoginModel::sharedInstance()->webserver().value_or(
        info ? info->webserver().value_or("") : std::string());
    icon_ = oskit::TextPieces::join(oskit::TextPieces::split(icon_, "[webserver]"), webserver);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    PublicHelper::shareInstance().sharePulicArticleWithAppCode_andAppName_andTitle_andDesc_andIcon_andTarget_ToUser_CompeletedWithBlock(
        appcode_, appname_, articleTitle_, desc_, icon_, shareUrl_, *receiver, [weak](const Json::Value& reply) {
            auto board = weak.lock();
            if (!board) return;
            // A reply without a code is no confirmation.
            if (WebReplyCode::errorCodeOf(reply).value_or(-1) != 0) {
                board->presentFailureTips(oskit::JsonItem(reply)["err_msg"].text().value_or(L("Operation failed")));
                return;
            }
            board->presentSuccessTips(L("Send successfully"));
        });
}
