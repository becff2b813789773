#pragma once
// The app's own page shown when a page cannot be loaded; its button loads the page again
// through the bridge's "IMClient.refreshWebview".

#include <string>

class WebErrorPage {
public:
    static std::string html(bool chinese);
    // The address the page is shown under: "/html/zulpro_error" or "/html/zulpro_error_en".
    static std::string address(bool chinese);
};
