#pragma once
// Where the document conversion runs its slow step (rendering a PDF's sheets), so that the thread
// that speaks to the clients is not held while it runs.

#include <functional>
#include <string>
#include <vector>

class ConversionWorker {
 public:
  using Pages = std::vector<std::string>;
  virtual ~ConversionWorker() = default;
  // Runs aWork away from the caller's thread, then aDone with its result on the caller's thread;
  // aDone is dropped if the worker goes first.
  virtual void Run(std::function<Pages()> aWork, std::function<void(Pages)> aDone) = 0;
};
