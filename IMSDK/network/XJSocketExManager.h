#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/network/XJSocketClientEx.h"

// The handle that a file transfer or a code request holds on its own synchronous link; the link
// is made at the first connect.
class XJSocketExManager {
public:
    static std::string TAG() { return "XJSocketExManager"; }

    bool connectServerEx(const std::shared_ptr<XJServerInfo>& server);
    bool isConnected() const;
    std::shared_ptr<XJResponse> getSingleResponse(const std::shared_ptr<XJRequest>& request);
    void getResponse_withResponseListener(const std::shared_ptr<XJRequest>& request,
                                          const std::shared_ptr<XICmdResponseListener>& listener);
    // -1 without a link or a request; else the link's answer.
    int32_t sendRequest(const std::shared_ptr<XJRequest>& request);
    std::shared_ptr<XJResponse> getResponse() const;
    void closeSocketEx();
    void readData();

private:
    std::shared_ptr<XJSocketClientEx> socketClientEx_;
};
