#pragma once

#include "IMSDK/network/XIConnectListener.h"

// Receives the domain managers' events: outcomes of requests, server notices and the changes
// of the connection.
class XIServiceListener : public XIConnectListener {
public:
    ~XIServiceListener() override = default;
};
