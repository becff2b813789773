#pragma once

#include "ndf/trunk/src/NDF/CNDFCmdTarget.h"
#include "ndf/trunk/src/NDF/INDFView.h"
#include "ndf/trunk/src/NdfCore/CNDFArrayBase.h"

// Routes commands between a document and its views.
class CNDFDocBase : public CNDFCmdTarget {
public:
    ~CNDFDocBase() override;

    void OnCmdMessage(CNDFCmdBase* command) override;
    virtual void OnCmdMessageFromView(INDFView* sender, CNDFCmdBase* command);
    virtual void OnCmdMessageFromViewDocFirst(INDFView* sender, CNDFCmdBase* command);
    virtual void NotifyViews(INDFView* sender, CNDFCmdBase* command);

    bool AddView(INDFView* view) { return m_views.Add(view, true); }
    bool RemoveView(INDFView* view) { return m_views.RemoveAt(m_views.Find(view)); }

private:
    // Offers the command to every view but the sender until one handles it.
    void OfferToViews(INDFView* sender, CNDFCmdBase* command);

    CNDFArrayBase<INDFView*, 16> m_views;
};
