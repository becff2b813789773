/*
 * Keeps the pending timers sorted by m_tvExpired, so the next one due is read or popped at the
 * front without a search, while inserting and erasing walk the list.
 */
#include "platform/network/RtTimerQueueOrderedList.h"

#include "platform/network/RtLog.h"

int CRtTimerQueueOrderedList::PushNode_l(const CNode& aNode)
{
    // The old entry goes first, so a handler that is pushed again moves instead of appearing
    // twice; the result is 1 when one was replaced and 0 for a new handler.
    const int erased = EraseNode_l(aNode.m_pEh);
    InsertSorted_l(aNode);
    CheckOrder_l();
    return erased == 0 ? 1 : 0;
}

int CRtTimerQueueOrderedList::EraseNode_l(IRtTimerHandler* aEh)
{
    for (auto it = m_Nodes.begin(); it != m_Nodes.end(); ++it) {
        if (it->m_pEh == aEh) {
            m_Nodes.erase(it);
            return 0;
        }
    }
    return 1;
}

int CRtTimerQueueOrderedList::RePushNode_l(const CNode& aNode)
{
    // No older entry is looked for, so the handler must not be in the list, as after
    // PopFirstNode_l.
    InsertSorted_l(aNode);
    return 0;
}

int CRtTimerQueueOrderedList::PopFirstNode_l(CNode& aNode)
{
    RT_ASSERTE_RETURN(!m_Nodes.empty(), -1);
    aNode = m_Nodes.front();
    m_Nodes.pop_front();
    return 0;
}

int CRtTimerQueueOrderedList::GetEarliestTime_l(CRtTimeValue& aEarliest) const
{
    if (m_Nodes.empty())
        return -1;
    aEarliest = m_Nodes.front().m_tvExpired;
    return 0;
}

void CRtTimerQueueOrderedList::InsertSorted_l(const CNode& aNode)
{
    auto it = m_Nodes.begin();
    // The strict comparison stops at the first equal deadline: with 10, 20, 20 in the list, a new
    // 20 goes in at index 1.
    while (it != m_Nodes.end() && it->m_tvExpired < aNode.m_tvExpired)
        ++it;
    m_Nodes.insert(it, aNode);
}

void CRtTimerQueueOrderedList::CheckOrder_l() const
{
    const CNode* previous = nullptr;
    for (const CNode& node : m_Nodes) {
        if (previous && node.m_tvExpired < previous->m_tvExpired) {
            RT_ASSERTE(node.m_tvExpired >= previous->m_tvExpired);
            return;
        }
        previous = &node;
    }
}
