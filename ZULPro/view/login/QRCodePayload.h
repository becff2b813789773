#pragma once
// The texts the app's QR codes carry: a user's card "<qrcode><app>1</app><ssid>..</ssid><userid>..
// </userid></qrcode>", a desktop client's login request (app 2 with its "guid"), or a plain address.
// Values written into a card are XML-escaped, so an id cannot add elements of its own.

#include <string>

struct QRCodePayload {
    enum class Kind { address, userCard, loginRequest, unknown };

    Kind kind = Kind::unknown;
    std::string text;    // the whole scanned text (the address of an address)
    std::string ssid;    // user card: the server id
    std::string userid;  // user card: the user's id
    std::string guid;    // login request: its id

    static std::string userCard(const std::string& ssid, const std::string& userid);
    // A text without "<qrcode>" is an address; a "<qrcode>" document that cannot be read, or that
    // names another application, is unknown.
    static QRCodePayload parse(const std::string& text);
};
