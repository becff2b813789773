#pragma once

class CNDFCmdBase;

// A view of a document: it may handle commands and hears of updates.
class INDFView {
public:
    virtual ~INDFView() = default;
    virtual void OnViewCmdMessage(CNDFCmdBase* command) {}
    virtual void OnViewUpdate(CNDFCmdBase* command) {}
};
