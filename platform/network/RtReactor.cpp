/*
 * Takes over the implementation it is given and deletes it.
 */
#include "platform/network/RtReactor.h"

#include "platform/network/RtLog.h"

CRtReactor::CRtReactor(CRtReactorImp* aImp) : m_pImp(aImp)
{
    RT_ASSERTE(m_pImp);
}

CRtReactor::~CRtReactor()
{
    delete m_pImp;
}
