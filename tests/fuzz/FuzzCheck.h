// The fuzz targets' property check: a property that does not hold stops the run and names itself,
// so a finding says what broke, not only where it crashed.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace nvx::fuzz {

inline void Check(bool holds, const char* file, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "property on line %d of %s does not hold\n", line, file);
    std::abort();
}

}  // namespace nvx::fuzz

#define CHECK(condition) ::nvx::fuzz::Check((condition), __FILE__, __LINE__)
