#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XICmdResponseListener.h"
#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XIEventListener.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSocketClient.h"
#include "oskit/foundation/Semaphore.h"

// A synchronous link for worker threads (file transfer, code requests before login): its
// operations block until the connection's callbacks, which run on the main queue, release them.
// Never call the blocking operations on the main thread.
//
// Every wait is bounded. A single request that times out closes the link, so its late reply can
// never be taken for the answer to a later request.
class XJSocketClientEx : public XICmdProcess,
                         public XIConnectListener,
                         public XIEventListener,
                         public std::enable_shared_from_this<XJSocketClientEx> {
public:
    static constexpr int64_t CONNECT_WAIT_MILLIS = 5000;
    static constexpr int64_t REPLY_WAIT_MILLIS = 30000;
    static constexpr int64_t FLOW_WAIT_MILLIS = 30000;
    static constexpr int64_t MAX_DATA_BLOCKS_IN_FLIGHT = 20;

    static std::shared_ptr<XJSocketClientEx> create();
    static std::string TAG() { return "XJSocketClientEx"; }

    bool isConnected() const;
    // True when connected within 5 s; a connection that comes later is closed.
    bool connect(const std::shared_ptr<XJServerInfo>& server);
    // The reply to this request, or nothing after 30 s, on a closed link, or when the link closes
    // while waiting.
    std::shared_ptr<XJResponse> getSingleResponse(const std::shared_ptr<XJRequest>& request);
    // Sends the request and feeds the replies to the listener until it answers true, the link
    // closes, or 30 s pass without a reply (the link is then closed).
    void getResponse_withCmdResponseListener(const std::shared_ptr<XJRequest>& request,
                                             const std::shared_ptr<XICmdResponseListener>& listener);
    // 1 written (or queued within the flow control), 0 not connected or the data blocks in flight
    // did not drain within 30 s.
    int32_t sendRequest(const std::shared_ptr<XJRequest>& request);
    std::shared_ptr<XJResponse> getResponse() const;
    // Asks for the next reply.
    void readData();
    // Cuts the link and releases a request or connect waiting on it.
    void close();

    bool process(const std::shared_ptr<XJBaseCommand>& command) override;
    void onConnect(bool connected) override;
    void onLostConnection() override;
    void onCmdSendOK(const std::shared_ptr<XJRequest>& request) override;
    void onCmdSendFailed(const std::shared_ptr<XJRequest>& request) override;

private:
    XJSocketClientEx() = default;

    // The client is driven on the main queue, where its callbacks run.
    void onClient(std::function<void(XJSocketClient&)> work);
    void waitForStreamEnd(const std::shared_ptr<oskit::Semaphore>& semaphore);

    std::shared_ptr<XJSocketClient> socket_;
    std::recursive_mutex objectLock_;  // one connect, single request or stream at a time

    mutable std::mutex stateMutex_;  // the fields below, between the worker and the main queue
    std::shared_ptr<oskit::Semaphore> connectSemaphore_;
    std::shared_ptr<oskit::Semaphore> requestSemaphore_;
    bool connectStatus_ = false;
    bool isSingle_ = false;
    bool awaitingSingleReply_ = false;
    std::shared_ptr<XJResponse> singleReply_;
    std::shared_ptr<XJResponse> currentResponse_;
    std::shared_ptr<XICmdResponseListener> listener_;
    uint64_t repliesReceived_ = 0;

    std::mutex lock_;  // the flow control of data blocks
    std::shared_ptr<oskit::Semaphore> filesendSemaphore_;
    int64_t sendRequestCount_ = 0;
    bool needCheckSendCount_ = false;
};
