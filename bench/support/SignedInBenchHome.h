#pragma once
// A benchmark's own home (BenchHome) with the demo user signed in and the account store open,
// for the benchmarks that fill that store and then open screens over it.

#include <string>

#include "bench/support/BenchHome.h"
#include "bench/support/DemoSignIn.h"

class SignedInBenchHome {
public:
    explicit SignedInBenchHome(const std::string& prefix) : home_(prefix) { signInDemoUser(); }

private:
    BenchHome home_;
};
