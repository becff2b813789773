/*
 * Lets any thread use a block cache that does its work on one worker thread. A public call first
 * asks whether it already runs on the worker; if so it calls the matching _w method directly,
 * otherwise it wraps that method in a carrier and blocks until it has run. Results come back
 * through a pointer into the caller's stack frame, which is valid only because the hand-over
 * waits. pWorkerThd_ marks the proxy as set up: Initialize stores it last and UnInitialize clears
 * it first.
 */
#include "platform/filecache/CMemFileCacheThreadProxy.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/ThreadSwitch.h"

namespace {
using BlockCarrier = Function::MemFunctor2<CMemFileCacheThreadProxy*, int (CMemFileCacheThreadProxy::*)(unsigned int, IFMBlock**),
                                           unsigned int, IFMBlock**>;
using ReleaseCarrier =
    Function::MemFunctor1<CMemFileCacheThreadProxy*, int (CMemFileCacheThreadProxy::*)(unsigned int), unsigned int>;
}  // namespace

CMemFileCacheThreadProxy::~CMemFileCacheThreadProxy() {
  if (pWorkerThd_.load()) UnInitialize();
}

RtResult CMemFileCacheThreadProxy::Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB,
                                              bool aIsServer) {
  if (pWorkerThd_.load()) return RT_ERROR_ALREADY_INITIALIZED;
  // The cache comes first, so a refused size or folder returns before there is a thread to stop.
  const RtResult result = m_cache.Initialize(aFolder, aMemMB, aDiskUnitKB, aIsServer);
  if (result != RT_OK) return result;
  CRtThread* worker = nullptr;
  const RtResult ret = CRtThreadManager::CreateUserTaskThread(worker, false);
  if (ret != RT_OK || !worker) {
    RT_ASSERTE(!ret);
    // Nothing may stay behind that a later Initialize would find half made.
    m_cache.UnInitialize();
    return RT_ERROR_FAILURE;
  }
  // The cache must know its worker before the pointer is published, because from the store on
  // other threads can send work.
  m_cache.SetWorkerThd(worker);
  pWorkerThd_.store(worker);
  return RT_OK;
}

void CMemFileCacheThreadProxy::UnInitialize() {
  // The exchange hands the thread to one caller, so a repeated teardown does not stop it twice.
  // The join has to come before the cache is torn down, or a _w method could still be using
  // m_cache.
  if (CRtThread* worker = pWorkerThd_.exchange(nullptr)) {
    worker->Stop();
    worker->Join();
    worker->Destory(RT_OK);
  }
  m_cache.SetWorkerThd(nullptr);
  m_cache.UnInitialize();
}

bool CMemFileCacheThreadProxy::OnWorker() const {
  CRtThread* worker = pWorkerThd_.load();
  return worker && CRtThreadManager::IsEqualCurrentThread(worker->GetThreadId());
}

bool CMemFileCacheThreadProxy::CarryToWorker(Function::Functor* aCarrier) {
  CRtThread* worker = pWorkerThd_.load();
  RtResult ret = RT_ERROR_NOT_INITIALIZED;
  if (worker) {
    ret = CThreadSwitch::SwitchToThreadSyn(aCarrier, worker->GetThreadId());
    // A thread that is gone never took the carrier.
    if (ret == RT_ERROR_NULL_POINTER) aCarrier->OnEventDone();
  } else {
    aCarrier->OnEventDone();
  }
  RT_ASSERTE(!ret);
  return ret == RT_OK;
}

IFMBlock* CMemFileCacheThreadProxy::CreateBlock(uint32_t aSize) {
  IFMBlock* result = nullptr;
  if (OnWorker())
    CreateBlock_w(aSize, &result);
  else
    CarryToWorker(new BlockCarrier(this, &CMemFileCacheThreadProxy::CreateBlock_w, aSize, &result));
  // Null means that the cache gave no block or that the carrier was not taken; the caller cannot
  // tell which.
  RT_ASSERTE(result);
  return result;
}

IFMBlock* CMemFileCacheThreadProxy::GetBlock(uint32_t aId) {
  IFMBlock* result = nullptr;
  if (OnWorker())
    GetBlock_w(aId, &result);
  else
    CarryToWorker(new BlockCarrier(this, &CMemFileCacheThreadProxy::GetBlock_w, aId, &result));
  RT_ASSERTE(result);
  return result;
}

void CMemFileCacheThreadProxy::ReleaseBlock(uint32_t aId) {
  if (OnWorker())
    ReleaseBlock_w(aId);
  else
    CarryToWorker(new ReleaseCarrier(this, &CMemFileCacheThreadProxy::ReleaseBlock_w, aId));
}

// The return code is RT_OK even when no block was made; the outcome is in *aBlock.
int CMemFileCacheThreadProxy::CreateBlock_w(unsigned int aSize, IFMBlock** aBlock) {
  *aBlock = m_cache.CreateBlock(aSize);
  return RT_OK;
}

int CMemFileCacheThreadProxy::GetBlock_w(unsigned int aId, IFMBlock** aBlock) {
  *aBlock = m_cache.GetBlock(aId);
  return RT_OK;
}

int CMemFileCacheThreadProxy::ReleaseBlock_w(unsigned int aId) {
  m_cache.ReleaseBlock(aId);
  return RT_OK;
}
