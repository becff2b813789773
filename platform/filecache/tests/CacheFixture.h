/*
 * Gives each test one cache, set up and shut down through m_proxy, on which the helpers rely.
 * Blocks are read and written by direct calls, while the memory size is fetched through OnWorker,
 * which waits until the closure has run. A fixture that needs another memory size has to change
 * m_memMB before SetUp, where it is read.
 */
#pragma once
// A block cache in the test's own home, with helpers to fill and read blocks and to run work on
// the cache's worker thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/filecache/CFMBlock.h"
#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

class CacheFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CRtThreadManager::Instance();
    m_folder = std::string(std::getenv("HOME")) + "/cachehome";
    ASSERT_EQ(RT_OK, m_proxy.Initialize(m_folder, m_memMB, 16, false));
  }
  void TearDown() override { m_proxy.UnInitialize(); }

  CMemFileCache& Cache() { return m_proxy.GetCache(); }

  std::string FirstCacheFile() { return Cache().GetDiskFile(0)->GetFileName(); }

  // Runs the work on the cache's worker thread and waits for it.
  template <class Work>
  void OnWorker(Work aWork) {
    struct Event : IRtEvent {
      explicit Event(Work& w) : work(w) {}
      RtResult OnEventFire() override {
        work();
        return RT_OK;
      }
      Work& work;
    };
    // The wait is required: Event refers to aWork in this frame, and the closure may refer to
    // locals of the caller.
    ASSERT_EQ(RT_OK, Cache().RunInWorker(new Event(aWork), true));
  }

  int64_t MemSize() {
    int64_t size = 0;
    OnWorker([&] { size = Cache().GetMemSize(); });
    return size;
  }

  static std::string Pattern(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    // Seed 0 starts with 0, 16, 32, 49. The sequence repeats after 2048 bytes, and raising the
    // seed by 8 adds one to each byte.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
    return bytes;
  }

  static int Write(IFMBlock* aBlock, const std::string& aBytes) {
    CRtMessageBlock piece(static_cast<uint32_t>(aBytes.size()), aBytes.data(), 0, static_cast<uint32_t>(aBytes.size()));
    return aBlock->WriteData(0, &piece);
  }

  static std::string Read(IFMBlock* aBlock, uint32_t aPos, uint32_t aLen, int* aResult = nullptr) {
    CRtMessageBlock* out = nullptr;
    const int ret = aBlock->ReadData(aPos, aLen, out);
    // Stored before the empty return, so the caller can see the result code even when no data came
    // back.
    if (aResult) *aResult = ret;
    if (!out) return {};
    std::string bytes = out->FlattenChained();
    out->DestroyChained();
    return bytes;
  }

  // The cast is unchecked, so aBlock must really be a CFMBlock.
  static bool InMemory(IFMBlock* aBlock) { return static_cast<CFMBlock*>(aBlock)->IsInMemory(); }

  uint32_t m_memMB = 32;
  std::string m_folder;
  CMemFileCacheThreadProxy m_proxy;
};
