// The texture-size helper: the smallest power of two not below n.
#pragma once

namespace math {

// 1 for every n up to 1; n itself when it is a power of two. Sizes beyond
// the largest int power of two answer that power.
inline int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

} // namespace math
