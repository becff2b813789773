/*
 * Turns the callback-driven client into blocking calls for worker threads. A call records what it
 * waits for under stateMutex_, queues the socket work on the main queue and sleeps on a semaphore,
 * which a callback or close() signals. Replies arrive through process(), which routes them to the
 * waiting single request or to the stream listener, and in either case keeps the latest one for
 * getResponse(). Data blocks have a separate counter under lock_ that holds the sender back when
 * too many writes are unfinished.
 */
#include "IMSDK/network/XJSocketClientEx.h"

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/MainQueue.h"

std::shared_ptr<XJSocketClientEx> XJSocketClientEx::create() {
    std::shared_ptr<XJSocketClientEx> link(new XJSocketClientEx());
    link->socket_ = XJSocketClient::create();
    link->socket_->setConnectListener(link);
    link->socket_->setEventListener(link);
    link->socket_->setCmdResponse(link);
    // Without auto-read, each head is read only on request, so the caller decides when the next
    // reply is taken.
    link->socket_->setIsAutoRead(false);
    return link;
}

void XJSocketClientEx::onClient(std::function<void(XJSocketClient&)> work) {
    // The client is captured by shared pointer instead of this, so queued work stays valid even if
    // the link is destroyed first.
    oskit::MainQueue::async([client = socket_, work = std::move(work)] { work(*client); });
}

bool XJSocketClientEx::isConnected() const {
    return socket_->isConnected();
}

bool XJSocketClientEx::connect(const std::shared_ptr<XJServerInfo>& server) {
    std::lock_guard object(objectLock_);
    // A fresh semaphore per attempt keeps a late signal for an earlier one from releasing this
    // wait. It is installed before the work is queued, so even an immediate answer finds it.
    auto semaphore = std::make_shared<oskit::Semaphore>();
    {
        std::lock_guard state(stateMutex_);
        connectSemaphore_ = semaphore;
        connectStatus_ = false;
    }
    onClient([server](XJSocketClient& client) { client.connectServer(server); });
    const bool answered = semaphore->waitFor(CONNECT_WAIT_MILLIS);
    std::lock_guard state(stateMutex_);
    connectSemaphore_.reset();
    if (!answered) {
        // The caller is told false: a connection made after that would only linger.
        connectStatus_ = false;
        // close() cannot be used here: it locks stateMutex_, which this thread already holds and
        // which is not recursive.
        onClient([](XJSocketClient& client) { client.stop(); });
    }
    return connectStatus_;
}

std::shared_ptr<XJResponse> XJSocketClientEx::getSingleResponse(const std::shared_ptr<XJRequest>& request) {
    std::lock_guard object(objectLock_);
    if (!isConnected()) {
        return nullptr;
    }
    auto semaphore = std::make_shared<oskit::Semaphore>();
    {
        std::lock_guard state(stateMutex_);
        isSingle_ = true;
        // Set before the request is queued, so a quick reply cannot arrive while nobody is marked
        // as waiting.
        awaitingSingleReply_ = true;
        singleReply_.reset();
        requestSemaphore_ = semaphore;
    }
    // The read of the reply's head is queued right behind the write.
    onClient([request](XJSocketClient& client) {
        client.setIsAutoRead(false);
        client.sendRequest(request);
        client.read();
    });
    const bool released = semaphore->waitFor(REPLY_WAIT_MILLIS);
    std::shared_ptr<XJResponse> reply;
    {
        std::lock_guard state(stateMutex_);
        // From here a late reply is no longer stored as the answer to this request.
        awaitingSingleReply_ = false;
        reply = std::move(singleReply_);
    }
    if (!released) {
        XJLog::warningWithTag_andInfo(TAG(), "no reply in time; closing the link");
        close();
        return nullptr;
    }
    // Null when close() released the wait before a reply came.
    return reply;
}

void XJSocketClientEx::getResponse_withCmdResponseListener(const std::shared_ptr<XJRequest>& request,
                                                           const std::shared_ptr<XICmdResponseListener>& listener) {
    std::lock_guard object(objectLock_);
    auto semaphore = std::make_shared<oskit::Semaphore>();
    {
        std::lock_guard state(stateMutex_);
        isSingle_ = false;
        awaitingSingleReply_ = false;
        // The replies are not read from here: onCmdSendOK() asks for the first once a CMD_FSTART
        // is written, and later ones must be asked for with readData().
        listener_ = listener;
        requestSemaphore_ = semaphore;
    }
    onClient([request](XJSocketClient& client) {
        client.setIsAutoRead(false);
        client.sendRequest(request);
    });
    waitForStreamEnd(semaphore);
}

void XJSocketClientEx::waitForStreamEnd(const std::shared_ptr<oskit::Semaphore>& semaphore) {
    uint64_t repliesBefore = 0;
    {
        std::lock_guard state(stateMutex_);
        repliesBefore = repliesReceived_;
    }
    // A stream may run long, but not silent: 30 s without a reply ends it.
    while (!semaphore->waitFor(REPLY_WAIT_MILLIS)) {
        std::lock_guard state(stateMutex_);
        // Progress is judged once per wait. If the count went from 3 to 5, another 30 s begin; if
        // it is still 5 after those, the stream is ended.
        if (repliesReceived_ == repliesBefore) {
            XJLog::warningWithTag_andInfo(TAG(), "stream stalled; closing the link");
            // Stopped directly because close() would lock stateMutex_ again and deadlock.
            onClient([](XJSocketClient& client) { client.stop(); });
            break;
        }
        repliesBefore = repliesReceived_;
    }
    std::lock_guard state(stateMutex_);
    // Replies processed after this find no listener.
    listener_.reset();
}

int32_t XJSocketClientEx::sendRequest(const std::shared_ptr<XJRequest>& request) {
    if (!isConnected()) {
        return 0;
    }
    {
        std::lock_guard state(stateMutex_);
        // Without awaitingSingleReply_ set, a reply to this request wakes nobody and is only kept
        // for getResponse().
        isSingle_ = true;
    }
    const bool isDataBlock = request->getCmdCode() == XJCmdCode::CMD_FDATA();
    std::shared_ptr<oskit::Semaphore> drained;
    if (isDataBlock) {
        // Counted before the write is queued, so that its completion always finds it counted.
        std::lock_guard guard(lock_);
        // Blocks 1 to 20 return at once. With 21 in flight the block is still queued, but its
        // sender then waits until the count is back to 0, not merely below the limit.
        if (++sendRequestCount_ > MAX_DATA_BLOCKS_IN_FLIGHT) {
            needCheckSendCount_ = true;
            filesendSemaphore_ = std::make_shared<oskit::Semaphore>();
            drained = filesendSemaphore_;
        }
    }
    onClient([request](XJSocketClient& client) {
        client.setIsAutoRead(false);
        client.sendRequest(request);
    });
    if (drained && !drained->waitFor(FLOW_WAIT_MILLIS)) {
        return 0;
    }
    return 1;
}

std::shared_ptr<XJResponse> XJSocketClientEx::getResponse() const {
    std::lock_guard state(stateMutex_);
    return currentResponse_;
}

void XJSocketClientEx::readData() {
    onClient([](XJSocketClient& client) { client.read(); });
}

void XJSocketClientEx::close() {
    // The disconnect is only queued; the waiters below are released without waiting for it.
    onClient([](XJSocketClient& client) { client.stop(); });
    std::shared_ptr<oskit::Semaphore> waiting;
    {
        std::lock_guard state(stateMutex_);
        waiting = requestSemaphore_;
        // A closed link also answers a connect still waiting, as failed.
        if (connectSemaphore_) {
            connectStatus_ = false;
            connectSemaphore_->signal();
        }
    }
    if (waiting) {
        waiting->signal();
    }
}

bool XJSocketClientEx::process(const std::shared_ptr<XJBaseCommand>& command) {
    auto reply = std::dynamic_pointer_cast<XJResponse>(command);
    if (!reply) {
        return true;
    }
    std::shared_ptr<XICmdResponseListener> listener;
    std::shared_ptr<oskit::Semaphore> semaphore;
    bool releaseWaiter = false;
    {
        std::lock_guard state(stateMutex_);
        currentResponse_ = reply;
        ++repliesReceived_;
        // Taken under the same lock as the routing decision, so the signal goes to the request
        // that was current when the reply came.
        semaphore = requestSemaphore_;
        if (!isSingle_) {
            listener = listener_;
        } else if (awaitingSingleReply_) {
            // Only a waiting request takes a reply; any other one only becomes the last reply.
            singleReply_ = reply;
            awaitingSingleReply_ = false;
            releaseWaiter = true;
        }
    }
    if (listener) {
        // Called without stateMutex_, since a listener that calls getResponse() or close() would
        // otherwise deadlock. Its true answer ends the stream.
        releaseWaiter = listener->onResponse(reply);
    }
    if (releaseWaiter && semaphore) {
        semaphore->signal();
    }
    return true;
}

void XJSocketClientEx::onConnect(bool connected) {
    std::lock_guard state(stateMutex_);
    connectStatus_ = connected;
    if (connectSemaphore_) {
        connectSemaphore_->signal();
    }
}

void XJSocketClientEx::onLostConnection() {
    close();  // a failed attempt answers the waiting connect at once
}

void XJSocketClientEx::onCmdSendOK(const std::shared_ptr<XJRequest>& request) {
    if (request->getCmdCode() == XJCmdCode::CMD_FSTART()) {
        // Called directly, as this callback already runs on the main queue.
        socket_->read();  // the replies of the stream follow the start command
        return;
    }
    if (request->getCmdCode() != XJCmdCode::CMD_FDATA()) {
        return;
    }
    std::lock_guard guard(lock_);
    --sendRequestCount_;
    // Signals only when the last unfinished block is written, and clears the flag so that each
    // drain signals once.
    if (sendRequestCount_ == 0 && needCheckSendCount_) {
        needCheckSendCount_ = false;
        filesendSemaphore_->signal();
    }
}

// XJSocketClient does not call this; a request it leaves unsent is noticed by a blocking call when
// its wait runs out.
void XJSocketClientEx::onCmdSendFailed(const std::shared_ptr<XJRequest>&) {}
