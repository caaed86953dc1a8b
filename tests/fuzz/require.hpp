#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when an invariant breaks; libFuzzer keeps the input that broke it.
inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}
