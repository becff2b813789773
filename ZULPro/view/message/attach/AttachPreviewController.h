#pragma once
// The file preview the attachment screens open, from a local path or from bytes held in memory:
// a picture, and in the web view a text (as a page of preformatted text, markup shown as written)
// and every other document, which the view renders as it can. A file on disk is measured before the app reads it, and one
// over 8 MiB is never read by the app. The web view opens the document and nothing else: it
// fetches nothing from the network, and every other navigation (a link, a redirect, a script) is
// cancelled, so a received document reaches no server. For a file on disk a button offers the
// machine's "open in" menu, unless the signed-in user's rights keep files on the phone.
#include <cstdint>
#include <optional>
#include <string>

#include "oskit/ui/UIDocumentInteractionController.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/web/WKNavigationDelegate.h"
#include "oskit/web/WKWebView.h"

class AttachPreviewController : public oskit::ui::UIViewController, public oskit::web::WKNavigationDelegate {
    OSKIT_CLASS(AttachPreviewController, oskit::ui::UIViewController)

public:
    static constexpr std::uint64_t kMaxReadBytes = 8 * 1024 * 1024;

    void setUrl(std::string path) { url_ = std::move(path); }
    void setData(std::string bytes) { data_ = std::move(bytes); }
    void setMIMEType(std::string type) { MIMEType_ = std::move(type); }
    const std::optional<std::string>& url() const { return url_; }
    const std::optional<std::string>& data() const { return data_; }
    const std::string& MIMEType() const { return MIMEType_; }
    // The "file://" address of `url`, once the screen has loaded.
    const std::string& fileURL() const { return fileURL_; }

    // The client-rights bit that keeps files from other applications.
    static constexpr std::int64_t NO_OPEN_IN = 0x200;

    void viewDidLoad() override;
    // Offers the applications that open the file; none, no menu.
    void showOpenInMenu();
    const std::shared_ptr<oskit::ui::UIDocumentInteractionController>& moreController() const { return moreController_; }

    // The name and size of a text the screen does not show (not UTF-8, or too big to read).
    const std::shared_ptr<oskit::ui::UILabel>& textLabel() const { return text_; }
    const std::shared_ptr<oskit::ui::UIImageView>& imageView() const { return image_; }
    // The view of a text or any other document; none for a picture.
    const std::shared_ptr<oskit::web::WKWebView>& webView() const { return webView_; }
    // The page a text is shown in, once the screen has loaded; none for anything else.
    const std::optional<std::string>& textPage() const { return textPage_; }

    oskit::web::WKNavigationActionPolicy webView_decidePolicyForNavigationAction(
        oskit::web::WKWebView& view, const oskit::web::WKNavigationAction& action) override;
    void webView_didFinishNavigation(oskit::web::WKWebView& view) override;

private:
    // The bytes to show, read only when the file is small enough.
    std::optional<std::string> content() const;
    std::string kindOfContent() const;
    void addOpenInButtonWhenAllowed();
    bool showPicture(const std::string& kind, const std::optional<std::string>& bytes);
    bool showText(const std::string& kind, const std::optional<std::string>& bytes);
    void showNameAndSize(const std::optional<std::string>& bytes);
    void addTextLabel(const std::string& text);
    void showDocument();
    void loadDocument();

    std::optional<std::string> url_;
    std::optional<std::string> data_;
    std::string MIMEType_;
    std::string fileURL_;
    std::optional<std::string> textPage_;
    // The one address the web view may open: the file's, or for bytes the first load it asks for.
    std::optional<std::string> ownAddress_;
    std::shared_ptr<oskit::ui::UILabel> text_;
    std::shared_ptr<oskit::ui::UIImageView> image_;
    std::shared_ptr<oskit::web::WKWebView> webView_;
    std::shared_ptr<oskit::ui::UIDocumentInteractionController> moreController_;
};
