#include "ZULPro/view/message/attach/AttachPreviewController.h"

#include <filesystem>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJUtil.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/view/message/attach/AttachMIMEType.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationItem.h"

using namespace oskit::ui;

namespace {

// "file://" and the absolute path, each name in it percent-encoded as the web view spells it.
std::string fileAddressOf(const std::string& path)
{
    std::string address = "file://";
    for (const auto& part : std::filesystem::absolute(path).relative_path()) {
        address += "/" + oskit::FormEncoding::percentEncode(part.string());
    }
    return address;
}

}  // namespace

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
    if (!data_ && url_) fileURL_ = fileAddressOf(*url_);
    addOpenInButtonWhenAllowed();
    const std::string kind = kindOfContent();
    const auto bytes = content();
    if (showText(kind, bytes) || showPicture(kind, bytes)) return;
    if (kind == "text/plain") {
        showNameAndSize(bytes);
        return;
    }
    showDocument();
}

bool AttachPreviewController::showPicture(const std::string& kind, const std::optional<std::string>& bytes)
{
    if (!bytes || kind.rfind("image/", 0) != 0) return false;
    const UIImage::Bytes pixels(bytes->begin(), bytes->end());
    auto picture = UIImage::imageWithData(pixels);
    if (!picture) return false;
    image_ = std::make_shared<UIImageView>(view()->bounds());
    image_->setContentMode(UIViewContentMode::scaleAspectFit);
    image_->setImage(picture);
    view()->addSubview(image_);
    return true;
}

// A text is shown whole, escaped into a page of preformatted text, so that markup in it shows as
// written. Only whole UTF-8 characters are shown: a text in another encoding, or one too big to
// read, is shown by its name and size.
bool AttachPreviewController::showText(const std::string& kind, const std::optional<std::string>& bytes)
{
    if (!bytes || kind != "text/plain") return false;
    const auto readable = oskit::TextEncoding::utf8Text(*bytes);
    if (!readable) return false;
    textPage_ = "<HTML><head><title>Text View</title></head><BODY><pre>" + XJUtil::EncodeXmlString(*readable) +
                "</pre></BODY></HTML>";
    showDocument();
    return true;
}

void AttachPreviewController::showNameAndSize(const std::optional<std::string>& bytes)
{
    const auto size = bytes ? std::optional<std::uint64_t>(bytes->size())
                            : (url_ ? oskit::FileManager::fileSize(*url_) : std::nullopt);
    addTextLabel(title() + "\n" + (size ? NSStringFileSize::sizeText(*size) : std::string()));
}

void AttachPreviewController::addTextLabel(const std::string& text)
{
    const CGRect bounds = view()->bounds();
    text_ = std::make_shared<UILabel>(CGRectMake(15, 15, bounds.size.width - 30, bounds.size.height - 30));
    text_->setNumberOfLines(0);
    // A long name shows what the screen holds of it.
    text_->setExpectsTruncation(true);
    text_->setFont(UIFont::systemFontOfSize(14));
    text_->setText(text);
    view()->addSubview(text_);
}

// The web view renders what it can; the screen adds nothing when it cannot. A document fetches
// nothing from the network, and received bytes get the same filter as a file: they open nothing
// beyond themselves. Without the network block nothing is shown.
void AttachPreviewController::showDocument()
{
    const CGRect bounds = view()->bounds();
    webView_ = std::make_shared<oskit::web::WKWebView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 64));
    view()->addSubview(webView_);
    auto self = std::static_pointer_cast<AttachPreviewController>(shared_from_this());
    webView_->setNavigationDelegate(self);
    webView_->blockNetworkContent([weak = std::weak_ptr<AttachPreviewController>(self)](bool blocked) {
        auto screen = weak.lock();
        if (screen && blocked) screen->loadDocument();
    });
}

void AttachPreviewController::loadDocument()
{
    if (textPage_) {
        // A file's page stands at the file's address, the one the view may open.
        if (!data_) ownAddress_ = fileURL_;
        webView_->loadHTMLString(*textPage_, data_ ? std::string() : fileURL_);
        return;
    }
    if (data_) {
        webView_->loadData(*data_, MIMEType_, "UTF-8", "");
        return;
    }
    if (fileURL_.empty()) return;
    ownAddress_ = fileURL_;
    webView_->loadFileURL(fileURL_);
}

oskit::web::WKNavigationActionPolicy AttachPreviewController::webView_decidePolicyForNavigationAction(
    oskit::web::WKWebView&, const oskit::web::WKNavigationAction& action)
{
    // Bytes have no address of their own: the first load asked for is theirs.
    if (!ownAddress_) ownAddress_ = action.requestURL;
    return action.requestURL == *ownAddress_ ? oskit::web::WKNavigationActionPolicy::allow
                                             : oskit::web::WKNavigationActionPolicy::cancel;
}

void AttachPreviewController::webView_didFinishNavigation(oskit::web::WKWebView& shown)
{
    if (shown.isLoading()) return;
    // A document on disk is read, not worked in: no selection, no long-press menu.
    if (!data_) {
        shown.evaluateJavaScript("document.documentElement.style.webkitUserSelect='none'");
        shown.evaluateJavaScript("document.documentElement.style.webkitTouchCallout='none'");
    }
    shown.takeSnapshot();
}
