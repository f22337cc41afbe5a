// A data file as a broken download or disk leaves it: cut at 40 % of its
// length and ended in 40 bytes of garbage (the same bytes every run).
//
//   folder.Put("loc/data/powerups.xml", test_support::DamagedCopy(ReadFile(shipped)));
#pragma once

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace test_support {

inline std::string DamagedCopy(const std::string& bytes)
{
    std::string damaged = bytes.substr(0, bytes.size() * 2 / 5);
    std::mt19937 garbage(56);
    for (int k = 0; k < 40; ++k)
        damaged.push_back(static_cast<char>(garbage() & 0xFF));
    return damaged;
}

// The whole file, or the empty text when it cannot be read.
inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace test_support
