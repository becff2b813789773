#pragma once
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/sdemp.h"
#include "platform/sdemp/tests/NetworkPump.h"

// The engine's data exchange is the process's, started by the first engine the kit makes; the
// test ends it as the application does, so that its cache does not outlive the network threads.
struct ConfKitDataExchange {
  ConfKitDataExchange() { CRtThreadManager::Instance(); }
  ~ConfKitDataExchange() {
    sdemp_shutdown(0);
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    PumpUntilReliableUdpClosed(network, nullptr);
    RunDeferredDeletions({network});
  }
};
