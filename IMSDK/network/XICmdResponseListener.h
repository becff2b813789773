#pragma once

#include <memory>

class XJResponse;

// Takes the replies of a stream on the file link one by one. A listener that answers false must
// itself ask the link for the next reply before it answers.
class XICmdResponseListener {
public:
    virtual ~XICmdResponseListener() = default;

    // True: the stream is finished.
    virtual bool onResponse(const std::shared_ptr<XJResponse>& reply) { return true; }
};
