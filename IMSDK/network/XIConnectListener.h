#pragma once

// Told of the connection to a server: up, lost (or never made), being made.
class XIConnectListener {
public:
    virtual ~XIConnectListener() = default;

    virtual void onConnect(bool connected) {}
    virtual void onLostConnection() {}
    virtual void onConnecting() {}
};
