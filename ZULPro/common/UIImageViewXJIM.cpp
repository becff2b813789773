/*
 * Fills an image view with the avatar of a user or group. Both entry points build a local
 * placeholder, then pass it with the record's picture path to show, which asks pictureURL for an
 * address and either starts a load through the shared download cache or sets the placeholder
 * alone. The address depends on the login info LoginModel holds at that moment, so it is worked
 * out anew on each call.
 */
#include "ZULPro/common/UIImageViewXJIM.h"

#include <cstdio>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageView.h"

namespace {

constexpr double avatarWidth = 36;
constexpr double avatarFontSize = 16;
// A picture path longer than any address a server gives is not loaded.
constexpr std::size_t longestPicturePath = 2048;

// Characters a URL may carry as they are (those of a path and a query); every other byte of the
// UTF-8 text is percent-escaped.
bool allowedInURL(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // The percent sign is not among these, so text must come in unescaped: "%20" would turn into
    // "%2520". A "#" is escaped too and so stays part of the path instead of starting a fragment.
    static const std::string others = "-._~!$&'()*+,;=:@/?";
    return others.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

std::string UIImageViewXJIM::percentEscaped(const std::string& text)
{
    std::string escaped;
    // Bytes are taken as unsigned so that "é" (C3 A9) gives "%C3%A9"; a negative signed char would
    // widen to an int printed as FFFFFFC3.
    for (const unsigned char c : text) {
        if (allowedInURL(c)) {
            escaped += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating null.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        }
    }
    return escaped;
}

namespace {

void show(const std::shared_ptr<oskit::ui::UIImageView>& view, const std::optional<std::string>& picturePath,
          std::shared_ptr<oskit::ui::UIImage> placeholder)
{
    if (const auto url = UIImageViewXJIM::pictureURL(picturePath)) {
        oskit::ui::UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(*url, view, std::move(placeholder));
    } else {
        view->setImage(std::move(placeholder));
    }
}

}  // namespace

std::optional<std::string> UIImageViewXJIM::pictureURL(const std::optional<std::string>& picturePath)
{
    // The limit counts the bytes of the path alone, before the server is put in front and before
    // escaping makes it longer.
    if (!picturePath || picturePath->empty() || picturePath->size() > longestPicturePath) return std::nullopt;
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string server = info ? info->webserver().value_or("") : "";
    if (server.empty()) return std::nullopt;
    // The two are joined without a separator, so the slash between them has to come from one of
    // them.
    return percentEscaped(server + *picturePath);
}

void UIImageViewXJIM::xj_setImageWithUser(const std::shared_ptr<oskit::ui::UIImageView>& view, const XJUser& user)
{
    auto placeholder = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        ZODUtility::initialsOfName(user.name()), ZODUtility::getButtonBackgroundColor_withUserId(user.ID()),
        oskit::ui::UIColor::whiteColor(), oskit::ui::UIFont::systemFontOfSize(avatarFontSize), avatarWidth);
    show(view, user.pic(), std::move(placeholder));
}

void UIImageViewXJIM::xj_setImageWithGroup(const std::shared_ptr<oskit::ui::UIImageView>& view, const XJGroup& group)
{
    auto placeholder = oskit::ui::UIImage::imageNamed(group.type() == XJGroup::TYPE_TALK() ? "chat_talk_group" : "chat_group");
    show(view, group.pic(), std::move(placeholder));
}
