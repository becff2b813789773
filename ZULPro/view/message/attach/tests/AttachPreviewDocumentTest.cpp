// Documents in the file preview: shown by the web engine, drawn into the screen, and kept from
// opening anything beyond themselves, whether they come as a file or as received bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/attach/tests/AttachScreenFixture.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UINavigationItem.h"

using namespace oskit::ui;
using oskit::web::WKNavigationAction;
using oskit::web::WKNavigationActionPolicy;
using oskit::web::WKWebView;
namespace fs = std::filesystem;

namespace {

// Stands between the web view and the preview: records what the page asks to open and what the
// preview answers.
class NavigationWitness : public oskit::web::WKNavigationDelegate {
public:
    explicit NavigationWitness(std::shared_ptr<AttachPreviewController> preview) : preview_(std::move(preview)) {}

    WKNavigationActionPolicy webView_decidePolicyForNavigationAction(WKWebView& view,
                                                                     const WKNavigationAction& action) override
    {
        const auto policy = preview_->webView_decidePolicyForNavigationAction(view, action);
        (policy == WKNavigationActionPolicy::allow ? allowed : cancelled).push_back(action.requestURL);
        return policy;
    }
    void webView_didFinishNavigation(WKWebView& view) override
    {
        ++finished;
        preview_->webView_didFinishNavigation(view);
    }

    std::vector<std::string> allowed;
    std::vector<std::string> cancelled;
    int finished = 0;

private:
    std::shared_ptr<AttachPreviewController> preview_;
};

// A one-page PDF filled with one colour, its cross-reference table counted out.
std::string filledPDF()
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 36 >>\nstream\n0.9 0.1 0.1 rg 0 0 200 200 re f\nendstream",
    };
    std::ostringstream pdf;
    pdf << "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(static_cast<std::size_t>(pdf.tellp()));
        pdf << n + 1 << " 0 obj\n" << objects[n] << "\nendobj\n";
    }
    const auto table = static_cast<std::size_t>(pdf.tellp());
    pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (const auto offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf << line;
    }
    pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << table << "\n%%EOF\n";
    return pdf.str();
}

class AttachPreviewDocumentTest : public AttachScreenFixture {
protected:
    void SetUp() override
    {
        AttachScreenFixture::SetUp();
        web.routes().Get("/hit", [this](const httplib::Request&, httplib::Response& reply) {
            ++webRequests;
            reply.set_content("<html><body>reached</body></html>", "text/html");
        });
        web.start();
        fs::create_directories(downloads);
    }

    // A page the size of the screen in one colour, with every way a page has to go elsewhere.
    std::string pageLeavingFor(const std::string& colour) const
    {
        const std::string hit = web.baseUrl() + "/hit";
        return "<html><head><meta http-equiv='refresh' content='0;url=" + hit + "?refresh'></head>"
               "<body style='margin:0;background:" + colour + "'><div style='height:2000px'></div>"
               "<a id='go' href='" + hit + "?link'>away</a><iframe src='" + hit + "?frame'></iframe><img src='" + hit + "?image'></body></html>";
    }

    // Opens the preview with the witness in place before anything loads.
    std::shared_ptr<NavigationWitness> open(const std::shared_ptr<AttachPreviewController>& preview)
    {
        preview->view();
        auto witness = std::make_shared<NavigationWitness>(preview);
        if (preview->webView()) preview->webView()->setNavigationDelegate(witness);
        stack->pushViewController_animated(preview, false);
        advance(500);
        return witness;
    }

    // Runs a script in the page and waits for its answer.
    std::string evaluate(WKWebView& view, const std::string& script)
    {
        std::optional<std::string> answer;
        bool done = false;
        view.evaluateJavaScript(script, [&](std::optional<std::string> json, std::optional<std::string>) {
            answer = std::move(json);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return answer.value_or("<none>");
    }

    // The page shown, taken by the preview once it has loaded, and the screen drawn with it.
    std::shared_ptr<UIImage> drawShown(AttachPreviewController& preview, const std::string& name)
    {
        EXPECT_TRUE(pumpUntil([&] { return preview.webView()->snapshot() != nullptr; })) << name;
        return drawScreen(name);
    }

    static std::uint32_t rgbInMiddleOf(const UIImage& screen, const UIView& view, const UIView& window)
    {
        const CGRect frame = view.convertRect_toView(view.bounds(), &window);
        return rgbAt(screen, frame.midX(), frame.midY());
    }

    // Every way out the page has, tried once it has loaded; the witness waits for each to be asked.
    void tryToLeave(WKWebView& view, NavigationWitness& witness)
    {
        const std::string hit = web.baseUrl() + "/hit";
        evaluate(view, "document.getElementById('go').click()");
        evaluate(view, "location.href = '" + hit + "?script'");
        const std::vector<std::string> ways = {hit + "?frame", hit + "?refresh", hit + "?link", hit + "?script"};
        ASSERT_TRUE(pumpUntil([&] { return witness.cancelled.size() == ways.size(); }));
        EXPECT_EQ((std::multiset<std::string>(witness.cancelled.begin(), witness.cancelled.end())),
                  (std::multiset<std::string>(ways.begin(), ways.end())));
    }
};

TEST_F(AttachPreviewDocumentTest, AnHTMLFileIsShownAndOpensNothingElse)
{
    const fs::path file = fs::path(downloads) / "a page (1).html";
    std::ofstream(file) << pageLeavingFor("#20a040");
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setUrl(file.string());
    preview->setTitle("a page (1).html");
    auto witness = open(preview);
    ASSERT_NE(preview->webView(), nullptr);
    EXPECT_EQ(preview->fileURL(), "file://" + fs::path(downloads).string() + "/a%20page%20%281%29.html");

    ASSERT_TRUE(pumpUntil([&] { return witness->finished == 1 && !preview->webView()->isLoading(); }));
    EXPECT_EQ(witness->allowed, std::vector<std::string>{preview->fileURL()});
    auto& shown = *preview->webView();
    ASSERT_NO_FATAL_FAILURE(tryToLeave(shown, *witness));
    EXPECT_EQ(evaluate(shown, "location.href"), "\"" + preview->fileURL() + "\"");
    EXPECT_EQ(evaluate(shown, "document.documentElement.style.webkitUserSelect"), "\"none\"");
    EXPECT_EQ(webRequests, 0) << "nothing reached the server the page points at";

    const auto screen = drawShown(*preview, "preview-html-file");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rgbInMiddleOf(*screen, shown, *window), 0x20A040u);
    EXPECT_NE(preview->navigationItem()->rightBarButtonItem(), nullptr) << "a file on disk can be opened elsewhere";
}

TEST_F(AttachPreviewDocumentTest, ReceivedBytesAreShownWithTheirTypeAndOpenNothingElse)
{
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setData(pageLeavingFor("#3060c0") + "<p id='said'>caf\xC3\xA9</p>");
    preview->setMIMEType("text/html");
    preview->setTitle("page.html");
    auto witness = open(preview);
    ASSERT_NE(preview->webView(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return witness->finished == 1 && !preview->webView()->isLoading(); }));
    EXPECT_EQ(witness->allowed.size(), 1u) << "only the bytes themselves";

    auto& shown = *preview->webView();
    ASSERT_NO_FATAL_FAILURE(tryToLeave(shown, *witness));
    EXPECT_EQ(evaluate(shown, "document.getElementById('said').textContent"), "\"caf\xC3\xA9\"") << "read as UTF-8";
    EXPECT_EQ(webRequests, 0);
    EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), nullptr) << "bytes are never handed on";

    const auto screen = drawShown(*preview, "preview-html-bytes");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rgbInMiddleOf(*screen, shown, *window), 0x3060C0u);
}

// A text is shown whole, as written, in a page of preformatted text: markup in it is neither run
// nor followed. Read from a file or received as bytes alike.
TEST_F(AttachPreviewDocumentTest, ATextIsShownAsWrittenInAPageOfPreformattedText)
{
    // A NUL byte ends nothing: it is dropped, as the page's parser drops it, and the rest is shown.
    const std::string text = "<b>not bold</b> & <a href='/hit'>no link</a><script>document.title='ran'</script>\n"
                             "caf\xC3\xA9 \xF0\x9F\x98\x80 'quoted' \"too\"\n" +
                             std::string("past a NUL\0 the rest\n", 21);
    std::string shownText = text;
    std::erase(shownText, '\0');
    const fs::path file = fs::path(downloads) / "Notes.TXT.bak";
    std::ofstream(file) << text;
    auto fromFile = std::make_shared<AttachPreviewController>();
    fromFile->setUrl(file.string());
    fromFile->setTitle("Notes.TXT.bak");
    auto received = std::make_shared<AttachPreviewController>();
    received->setData(text);
    received->setMIMEType("text/plain");
    for (const auto& preview : {fromFile, received}) {
        auto witness = open(preview);
        ASSERT_NE(preview->webView(), nullptr);
        EXPECT_EQ(preview->textLabel(), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return witness->finished == 1 && !preview->webView()->isLoading(); }));
        EXPECT_EQ(witness->allowed.size(), 1u);
        auto& shown = *preview->webView();
        EXPECT_EQ(evaluate(shown, "document.querySelector('pre').textContent"), oskit::JsonText::write(Json::Value(shownText)));
        EXPECT_EQ(evaluate(shown, "document.title"), "\"Text View\"");
        EXPECT_EQ(evaluate(shown, "document.getElementsByTagName('a').length"), "0");
        if (preview == fromFile) drawShown(*preview, "preview-text-file");
        stack->popViewControllerAnimated(false);
        advance(500);
    }
    EXPECT_EQ(received->webView()->URL(), "about:blank");
    EXPECT_EQ(fromFile->webView()->URL(), fromFile->fileURL());
    EXPECT_EQ(webRequests, 0);
}

// A document the app does not read itself goes to the engine whole; the user's rights decide the
// open-in button.
TEST_F(AttachPreviewDocumentTest, APDFIsShownByTheEngine)
{
    const fs::path file = fs::path(downloads) / "report.pdf";
    std::ofstream(file, std::ios::binary) << filledPDF();
    auto info = std::make_shared<XJLoginInfo>();
    info->setCFlag(AttachPreviewController::NO_OPEN_IN);
    XJSignedInUser::setLoginInfo(info);
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setUrl(file.string());
    preview->setTitle("report.pdf");
    auto witness = open(preview);
    ASSERT_NE(preview->webView(), nullptr);
    EXPECT_EQ(preview->textLabel(), nullptr);
    EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return witness->finished == 1 && !preview->webView()->isLoading(); }));

    // The engine draws the page on its own time: taken until the page's colour shows.
    std::shared_ptr<UIImage> page;
    const auto red = [&] {
        const auto colour = page->colorAtPixel(page->pixelWidth() / 2, page->pixelHeight() / 2);
        return colour.red() > 0.8 && colour.green() < 0.2;
    };
    ASSERT_TRUE(pumpUntil([&] {
        if (page && red()) return true;
        bool taken = false;
        preview->webView()->takeSnapshot([&](std::shared_ptr<UIImage> image) {
            page = std::move(image);
            taken = true;
        });
        return pumpUntil([&] { return taken; }) && page && red();
    }));
    drawScreen("preview-pdf");
    XJSignedInUser::setLoginInfo(nullptr);
}

}  // namespace
