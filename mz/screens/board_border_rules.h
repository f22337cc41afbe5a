// The border pieces that surround the active cells of a board, and the
// neighbour-mask rules that choose them: every rule whose pattern matches a
// position's mask adds its pieces, a blank in a pattern matching either
// value. The board view registers the rules once and draws piece i with the
// picture of kBorderPieceFiles[i].
#pragma once

#include <array>

namespace mz {

struct BorderRule {
    // Eight characters "0", "1" or " " for the neighbours top-left, top,
    // top-right, left, right, bottom-left, bottom, bottom-right.
    const char* pattern;
    // The first piece always counts; the others only when not -1.
    int first;
    int second;
    int third;
    int fourth;
};

inline constexpr int kBorderPieceCount = 17;

extern const std::array<const char*, kBorderPieceCount> kBorderPieceFiles;

// In registration order: rule i (for i below 17) is the single rule of
// piece i, which the view registers right after loading that piece's
// picture; the rest follow the last picture.
extern const std::array<BorderRule, 85> kBorderRules;

} // namespace mz
