#pragma once
// Avatars in image views: the person's initials disc at once, the picture from the company web
// server when the record names one; a group shows its kind's picture until its own arrives.

#include <memory>
#include <optional>
#include <string>

class XJGroup;
class XJUser;

namespace oskit::ui {
class UIImageView;
}

class UIImageViewXJIM {
public:
    static void xj_setImageWithUser(const std::shared_ptr<oskit::ui::UIImageView>& view, const XJUser& user);
    static void xj_setImageWithGroup(const std::shared_ptr<oskit::ui::UIImageView>& view, const XJGroup& group);

    // The picture's address on the signed-in company's web server; absent without a picture path
    // (an empty one too) or without a web server.
    static std::optional<std::string> pictureURL(const std::optional<std::string>& picturePath);
    // The address with every byte a URL cannot carry as it stands percent-escaped as UTF-8.
    static std::string percentEscaped(const std::string& address);
};
