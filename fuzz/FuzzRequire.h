#pragma once
// A property every input must keep: the fuzzer stops on the first input that breaks it.

#include <cstdlib>

namespace mirvak::fuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace mirvak::fuzz
