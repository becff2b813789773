// The block cache above its memory budget: how fast complete blocks go out to the cache files,
// and how fast they come back when read.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/filecache/CFMBlock.h"
#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {

constexpr uint32_t kBudgetMB = 16;
constexpr uint32_t kBlockBytes = 1024 * 1024;
constexpr int kBlocks = 64;

std::string Folder() {
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/filecache-bench";
}

// Fills kBlocks blocks of 1 MiB into a 16 MiB cache; all but the last 16 go to disk on the way.
std::vector<IFMBlock*> Fill(CMemFileCacheThreadProxy& aCache, const std::string& aBytes) {
  std::vector<IFMBlock*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    IFMBlock* block = aCache.CreateBlock(kBlockBytes);
    CRtMessageBlock piece(kBlockBytes, aBytes.data(), 0, kBlockBytes);
    block->WriteData(0, &piece);
    blocks.push_back(block);
  }
  return blocks;
}

void BM_SwapOutAboveBudget(benchmark::State& state) {
  CRtThreadManager::Instance();
  const std::string bytes(kBlockBytes, 'x');
  int64_t swapped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CMemFileCacheThreadProxy cache;
    cache.Initialize(Folder(), kBudgetMB, 64, false);
    state.ResumeTiming();
    const std::vector<IFMBlock*> blocks = Fill(cache, bytes);
    state.PauseTiming();
    for (IFMBlock* block : blocks)
      if (!static_cast<CFMBlock*>(block)->IsInMemory()) swapped += kBlockBytes;
    cache.UnInitialize();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(swapped);
}
BENCHMARK(BM_SwapOutAboveBudget)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBackAboveBudget(benchmark::State& state) {
  CRtThreadManager::Instance();
  const std::string bytes(kBlockBytes, 'y');
  CMemFileCacheThreadProxy cache;
  cache.Initialize(Folder(), kBudgetMB, 64, false);
  const std::vector<IFMBlock*> blocks = Fill(cache, bytes);
  int64_t readBack = 0;
  for (auto _ : state) {
    // Oldest first: every block read is on disk, and bringing it in sends another one out.
    for (IFMBlock* block : blocks) {
      const bool onDisk = !static_cast<CFMBlock*>(block)->IsInMemory();
      CRtMessageBlock* out = nullptr;
      block->ReadData(0, kBlockBytes, out);
      if (out) out->DestroyChained();
      if (onDisk) readBack += kBlockBytes;
    }
  }
  state.SetBytesProcessed(readBack);
  cache.UnInitialize();
}
BENCHMARK(BM_ReadBackAboveBudget)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
