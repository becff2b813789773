#include "ZULPro/view/web/WebErrorPage.h"

std::string WebErrorPage::address(bool chinese)
{
    return chinese ? "file:///html/zulpro_error" : "file:///html/zulpro_error_en";
}

std::string WebErrorPage::html(bool chinese)
{
    const std::string text = chinese ? "\xE7\xBD\x91\xE9\xA1\xB5\xE5\x8A\xA0\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5"
                                     : "The page could not be loaded";
    const std::string again = chinese ? "\xE9\x87\x8D\xE6\x96\xB0\xE5\x8A\xA0\xE8\xBD\xBD" : "Try again";
    return "<!DOCTYPE html><html><head><meta charset='utf-8'>"
           "<meta name='viewport' content='width=device-width'></head>"
           "<body style='font-family:sans-serif;text-align:center;padding-top:30%;color:#666'>"
           "<p id='reason'>" + text + "</p>"
           "<button id='again' style='font-size:16px;padding:8px 24px' onclick=\""
           "window.webkit.messageHandlers['IMClient.refreshWebview'].postMessage('')\">" + again + "</button>"
           "</body></html>";
}
