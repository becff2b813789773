#pragma once
// Gives a class its runtime name and its chain of base-class names, which signal delivery and
// templates look things up by (C++ keeps no class names at run time).
#include <string>
#include <vector>

#define OSKIT_CLASS(Name, Base)                                                   \
 public:                                                                          \
  static const char* staticClassName() { return #Name; }                          \
  const char* className() const override { return #Name; }                        \
  void appendClassChain(std::vector<std::string>& chain) const override {         \
    chain.emplace_back(#Name);                                                    \
    Base::appendClassChain(chain);                                                \
  }                                                                               \
                                                                                  \
 private:
