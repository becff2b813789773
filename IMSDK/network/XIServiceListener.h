#pragma once

#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XIFriend.h"
#include "IMSDK/network/XIGMsgListener.h"
#include "IMSDK/network/XIGroup.h"
#include "IMSDK/network/XILoginListener.h"
#include "IMSDK/network/XIMsgListener.h"
#include "IMSDK/network/XIOrganization.h"

// Receives all the domain managers' events: outcomes of requests, server notices and the changes
// of the connection.
class XIServiceListener : public XILoginListener,
                          public XIMsgListener,
                          public XIOrganization,
                          public XIGroup,
                          public XIGMsgListener,
                          public XIFriend {
public:
    ~XIServiceListener() override = default;

    void onLostConnection() override {}
};
