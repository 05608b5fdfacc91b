// Ratio lines printed after a benchmark run: ours against a peer or a floor measured in the
// same process, so a noisy shared machine moves both sides together.
#pragma once

#include <string>

namespace bench {

// Prints "numerator / denominator" (per-iteration real time) at the end of every run where
// both ran, with the goal it is held to (ratio <= maxRatio).
struct RatioGoal {
    RatioGoal(std::string numerator, std::string denominator, double maxRatio);
};

}  // namespace bench
