#pragma once
// Timer entries in a list kept in ascending order of deadline.

#include "platform/network/RtTimerQueueBase.h"

#include <list>

class CRtTimerQueueOrderedList : public CRtTimerQueueBase {
public:
    explicit CRtTimerQueueOrderedList(IRtObserver* aObserver = nullptr) : CRtTimerQueueBase(aObserver) {}

protected:
    int PushNode_l(const CNode& aNode) override;
    int EraseNode_l(IRtTimerHandler* aEh) override;
    int RePushNode_l(const CNode& aNode) override;
    int PopFirstNode_l(CNode& aNode) override;
    int GetEarliestTime_l(CRtTimeValue& aEarliest) const override;

private:
    // Among equal deadlines the entry inserted last comes first.
    void InsertSorted_l(const CNode& aNode);
    void CheckOrder_l() const;

    std::list<CNode> m_Nodes;
};
