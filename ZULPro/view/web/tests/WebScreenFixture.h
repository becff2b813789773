#pragma once
// The web page screen in a test: the signed-in user "u1" of a scripted company whose web server
// runs on loopback, the screen pushed on a stack in the key window, and helpers that wait (with a
// bound) for the real web engine and read the page's own DOM.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIImage.h"
#include "oskit/web/HTTPCookieStorage.h"
#include "oskit/web/WKWebView.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebServer.h"

class WebScreenFixture : public SignedInScreenFixture {
protected:
    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        oskit::Clock::install(clock);
        ASSERT_TRUE(web.start());
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setWebserver(web.baseUrl());
        info->setUserName("User 1");
        info->setAccount("u1");
        info->setPassword("secret");
        info->setAuthen("a1b2");
        info->setAppid("7");
        oskit::web::HTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
    }

    void TearDown() override
    {
        board.reset();
        SignedInScreenFixture::TearDown();
        web.stop();
        oskit::Clock::install(nullptr);
    }

    // Pushes a screen on the page's address (placeholders allowed).
    void open(const std::string& url, bool needToken)
    {
        auto first = oskit::board::Board::board<oskit::board::Board>();
        stack = oskit::board::BoardStack::stackWithFirstBoard(first);
        window->setRootViewController(stack);
        board = oskit::board::Board::board<WebBoard_iPhone>();
        board->setUrl(url);
        board->setIsNeedToken(needToken);
        board->setBarTitle("Page");
        stack->pushBoard_animated(board, false);
    }

    // Waits until the web view of the screen has finished loading an address holding the text,
    // with the token the screen holds once its token requests are answered (they race).
    static bool loaded(WebBoard_iPhone& page, const std::string& text)
    {
        return pumpUntil([&] {
            const std::string& address = page.webView()->URL();
            const bool tokenShown = !page.token() || !page.isNeedToken() ||
                                    address.find("token=" + *page.token()) != std::string::npos ||
                                    !WebBoard_iPhone::isCompanyAddress(address);
            return page.isLoad() && !page.webView()->isLoading() && !page.isRequestingToken() && tokenShown &&
                   address.find(text) != std::string::npos;
        });
    }

    // What the screen shows, for failure messages.
    static std::string state(WebBoard_iPhone& page)
    {
        return page.webView()->URL() + (page.isLoad() ? " loaded" : " not loaded") +
               (page.webView()->isLoading() ? " loading" : "") + (page.isRequestingToken() ? " asking" : "") +
               " token " + page.token().value_or("none");
    }

    // The script's result as JSON text, "<none>" when it gave none.
    static std::string evaluate(WebBoard_iPhone& page, const std::string& script)
    {
        std::optional<std::string> result;
        bool done = false;
        page.webView()->evaluateJavaScript(script, [&](std::optional<std::string> json, std::optional<std::string>) {
            result = json;
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; })) << script;
        return result.value_or("<none>");
    }

    // The text of an element of the page, once it is not empty.
    static std::string shownText(WebBoard_iPhone& page, const std::string& id)
    {
        std::string text;
        pumpUntil([&] {
            const auto json = oskit::JsonText::parse(evaluate(page, "document.getElementById('" + id + "').textContent"));
            text = json && json->isString() ? json->asString() : std::string();
            return !text.empty();
        });
        return text;
    }

    // The page calls the app, as its own script does.
    static void callApp(WebBoard_iPhone& page, const std::string& arguments)
    {
        evaluate(page, "callApp(" + arguments + "); true");
    }

    // The screen with the page's own picture, written to the test's output folder.
    std::shared_ptr<oskit::ui::UIImage> drawPage(WebBoard_iPhone& page, const std::string& name)
    {
        std::shared_ptr<oskit::ui::UIImage> snapshot;
        page.webView()->takeSnapshot([&](std::shared_ptr<oskit::ui::UIImage> image) { snapshot = image; });
        EXPECT_TRUE(pumpUntil([&] { return snapshot != nullptr; }));
        return drawScreen(name);
    }

    std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
    CompanyDirectory company = CompanyDirectory::scripted(1, 3);
    CompanyWebServer web{company};
    std::shared_ptr<WebBoard_iPhone> board;
};
