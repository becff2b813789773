#pragma once
// Shows an article's inline HTML body as its text. Following a link asks the navigation
// decision: the body's own loading ("about:blank") is allowed; any other address goes to the
// address handler when there is one (and the body stays shown), else it is allowed.

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/PublicAccount/ArticleHandlers.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

class ArticleHtmlView : public oskit::ui::UIView {
    OSKIT_CLASS(ArticleHtmlView, oskit::ui::UIView)

public:
    ArticleHtmlView();

    // Loads the HTML text, without a base address.
    void loadHTMLString(const std::string& html);
    const std::string& html() const { return html_; }
    // The addresses of the body's links, in document order.
    const std::vector<std::string>& links() const { return links_; }

    void setAddressHandler(LinkBlock handler) { addressHandler_ = std::move(handler); }
    // True when the view may load the address itself.
    bool decidePolicyForAddress(const std::string& address);
    // What a tap on one of the body's links does.
    void followLink(const std::string& address) { decidePolicyForAddress(address); }

    const std::shared_ptr<oskit::ui::UILabel>& textLabel() const { return textLabel_; }
    void layoutSubviews() override;

private:
    std::string html_;
    std::vector<std::string> links_;
    LinkBlock addressHandler_;
    std::shared_ptr<oskit::ui::UILabel> textLabel_;
};
