#include "ZULPro/view/message/attach/AttachPreviewController.h"

#include <filesystem>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/view/message/attach/AttachMIMEType.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationItem.h"

using namespace oskit::ui;

// Bytes come with their type. A file on disk is read as text when ".txt" stands anywhere in its
// name, in any case ("NOTES.TXT", "notes.txt.bak"); otherwise its name's extension tells.
std::string AttachPreviewController::kindOfContent() const
{
    if (data_) return MIMEType_.empty() ? "application/octet-stream" : MIMEType_;
    if (!url_) return "application/octet-stream";
    const auto name = oskit::TextCase::asciiLowercase(std::filesystem::path(*url_).filename().string());
    if (name.find(".txt") != std::string::npos) return "text/plain";
    return AttachMIMEType::forPathName(*url_);
}

std::optional<std::string> AttachPreviewController::content() const
{
    if (data_) return data_;
    if (!url_) return std::nullopt;
    const auto size = oskit::FileManager::fileSize(*url_);
    if (!size || *size > kMaxReadBytes) return std::nullopt;
    return oskit::FileManager::readFile(*url_);
}

void AttachPreviewController::addOpenInButtonWhenAllowed()
{
    if (data_ || !url_ || !oskit::FileManager::exists(*url_)) return;
    const auto info = XJIM::getInstance().loginInfo();
    if (info && (info->CFlag() & NO_OPEN_IN) != 0) return;
    std::weak_ptr<AttachPreviewController> weak = std::static_pointer_cast<AttachPreviewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        UIImage::imageNamed("more_nav"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto screen = weak.lock()) screen->showOpenInMenu();
        }));
}

void AttachPreviewController::showOpenInMenu()
{
    if (!url_) return;
    moreController_ = oskit::ui::UIDocumentInteractionController::interactionControllerWithURL(*url_);
    moreController_->setMIMEType(kindOfContent());
    moreController_->presentOpenInMenuFromRect_inView_animated(CGRectZero, *view(), true);
}

void AttachPreviewController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    addOpenInButtonWhenAllowed();
    const CGRect bounds = view()->bounds();
    const std::string kind = kindOfContent();
    const auto bytes = content();
    if (bytes && kind.rfind("image/", 0) == 0) {
        const UIImage::Bytes pixels(bytes->begin(), bytes->end());
        if (auto picture = UIImage::imageWithData(pixels)) {
            image_ = std::make_shared<UIImageView>(bounds);
            image_->setContentMode(UIViewContentMode::scaleAspectFit);
            image_->setImage(picture);
            view()->addSubview(image_);
            return;
        }
    }
    text_ = std::make_shared<UILabel>(CGRectMake(15, 15, bounds.size.width - 30, bounds.size.height - 30));
    text_->setNumberOfLines(0);
    // A text file shows what the screen holds of it.
    text_->setExpectsTruncation(true);
    text_->setFont(UIFont::systemFontOfSize(14));
    // Only whole UTF-8 characters are shown; a text in another encoding is shown as any other file.
    const auto readable = bytes && kind.rfind("text/", 0) == 0 ? oskit::TextEncoding::utf8Text(*bytes) : std::nullopt;
    if (readable) {
        text_->setText(oskit::Utf16Text::prefix(*readable, kTextShown));
    } else {
        const auto size = bytes ? std::optional<std::uint64_t>(bytes->size())
                                : (url_ ? oskit::FileManager::fileSize(*url_) : std::nullopt);
        text_->setText(title() + "\n" + (size ? NSStringFileSize::sizeText(*size) : std::string()));
    }
    view()->addSubview(text_);
}
