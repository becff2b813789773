#include "ZULPro/view/message/attach/AttachPreviewController.h"

#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/view/message/attach/AttachMIMEType.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

std::string AttachPreviewController::kindOfContent() const
{
    if (!MIMEType_.empty()) return MIMEType_;
    return url_ ? AttachMIMEType::forPathName(*url_) : "application/octet-stream";
}

std::optional<std::string> AttachPreviewController::content() const
{
    if (data_) return data_;
    if (!url_) return std::nullopt;
    const auto size = oskit::FileManager::fileSize(*url_);
    if (!size || *size > kMaxReadBytes) return std::nullopt;
    return oskit::FileManager::readFile(*url_);
}

void AttachPreviewController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::whiteColor());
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
    if (bytes && kind.rfind("text/", 0) == 0) {
        text_->setText(bytes->substr(0, kTextShown));
    } else {
        const auto size = bytes ? std::optional<std::uint64_t>(bytes->size())
                                : (url_ ? oskit::FileManager::fileSize(*url_) : std::nullopt);
        text_->setText(title() + "\n" + (size ? NSStringFileSize::sizeText(*size) : std::string()));
    }
    view()->addSubview(text_);
}
