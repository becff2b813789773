#pragma once
// The web-page board. What stands of it so far: the page it is given (address, bar title, whether
// an access token is fetched and appended, whether the loading indicator shows, the article it
// can share) with the address, its placeholders filled, as the page's text; loading pages and the
// script bridge are not built yet.

#include <string>

#include "oskit/board/Board.h"

class WebBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(WebBoard_iPhone, oskit::board::Board)

public:
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& barTitle() const { return barTitle_; }
    void setBarTitle(std::string title) { barTitle_ = std::move(title); }
    bool isNeedToken() const { return isNeedToken_; }
    void setIsNeedToken(bool on) { isNeedToken_ = on; }
    bool hideHUD() const { return hideHUD_; }
    void setHideHUD(bool on) { hideHUD_ = on; }
    bool isFirstWeb() const { return isFirstWeb_; }
    void setIsFirstWeb(bool on) { isFirstWeb_ = on; }

    // A public-account article the page can be shared as.
    const std::string& appcode() const { return appcode_; }
    void setAppcode(std::string code) { appcode_ = std::move(code); }
    const std::string& appname() const { return appname_; }
    void setAppname(std::string name) { appname_ = std::move(name); }
    const std::string& articleTitle() const { return articleTitle_; }
    void setArticleTitle(std::string title) { articleTitle_ = std::move(title); }
    const std::string& desc() const { return desc_; }
    void setDesc(std::string desc) { desc_ = std::move(desc); }
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }

    void onCreateViews() override;
    void reloadView();

    // The address with the session's values in its placeholders. "[webserver]" is always filled;
    // the user's identity ("[ssid]", "[uid]", "[uname]") only when the address leads to the
    // company's own web server, as addresses come from messages and cards too. "[token]" stays
    // while the board holds no token.
    static std::string replaceUrlWithRealdata(const std::string& url);

private:
    std::string url_;
    std::string barTitle_;
    bool isNeedToken_ = false;
    bool hideHUD_ = false;
    bool isFirstWeb_ = false;
    std::string appcode_;
    std::string appname_;
    std::string articleTitle_;
    std::string desc_;
    std::string icon_;
};
