#pragma once
// Converts at once on the caller's thread, for tests that drive the conversion exchange by hand.

#include "servers/conference/ConversionWorker.h"

struct InlineConversionWorker : ConversionWorker {
  void Run(std::function<Pages()> aWork, std::function<void(Pages)> aDone) override { aDone(aWork()); }
};
