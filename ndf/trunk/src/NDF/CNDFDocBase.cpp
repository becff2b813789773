/*
 * Passes commands between a document and its registered views. Offering stops at the first view
 * that marks the command handled, and the document usually acts only on what the views left.
 * Notifications ignore that mark and reach every view but the sender; a null sender leaves nobody
 * out.
 */
#include "ndf/trunk/src/NDF/CNDFDocBase.h"

#include <cassert>

#include "ndf/trunk/src/NDF/CNDFCmdBase.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CNDFDocBase::~CNDFDocBase()
{
    for (uint32_t i = 0; i < m_views.GetCount(); ++i) assert(m_views[static_cast<int32_t>(i)] && "pView");
    m_views.RemoveAll();
}

void CNDFDocBase::OfferToViews(INDFView* sender, CNDFCmdBase* command)
{
    for (uint32_t i = 0; i < m_views.GetCount() && !command->IsHandled(); ++i) {
        INDFView* view = m_views[static_cast<int32_t>(i)];
        assert(view && "pView");
        if (view != sender) view->OnViewCmdMessage(command);
    }
}

void CNDFDocBase::OnCmdMessage(CNDFCmdBase* command)
{
    OfferToViews(nullptr, command);
    if (!command->IsHandled()) HandleCmdMessage(command);
}

void CNDFDocBase::OnCmdMessageFromView(INDFView* sender, CNDFCmdBase* command)
{
    NDFTrace("CNDFDocBase::OnCmdMessageFromView");
    OfferToViews(sender, command);
    if (!command->IsHandled()) HandleCmdMessage(command);
}

void CNDFDocBase::OnCmdMessageFromViewDocFirst(INDFView* sender, CNDFCmdBase* command)
{
    // The document acts first, even on a command already marked handled. If the mark is set
    // afterwards, no view is offered the command.
    HandleCmdMessage(command);
    OfferToViews(sender, command);
}

void CNDFDocBase::NotifyViews(INDFView* sender, CNDFCmdBase* command)
{
    for (uint32_t i = 0; i < m_views.GetCount(); ++i) {
        INDFView* view = m_views[static_cast<int32_t>(i)];
        assert(view && "pView");
        if (view != sender) view->OnViewUpdate(command);
    }
}
