#pragma once
// The web-page board. What stands of it so far: the page it is given (address, bar title, whether
// an access token is fetched and appended, whether the loading indicator shows) with the address
// as the page's text; loading pages and the script bridge are not built yet.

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

    void onCreateViews() override;
    void reloadView();

private:
    std::string url_;
    std::string barTitle_;
    bool isNeedToken_ = false;
    bool hideHUD_ = false;
    bool isFirstWeb_ = false;
};
