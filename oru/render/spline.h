// A one-dimensional clamped cubic spline y(x) through a few control points,
// with the slope fixed at 1 at both ends. The fly effect bends its flight
// paths with it.
//
//   math::Spline s;
//   s.AddPoint(0, 0); s.AddPoint(0.5f, 1); s.AddPoint(1, 0);
//   s.Build();
//   float y = s.Evaluate(0.25f);
#pragma once

#include <utility>
#include <vector>

namespace math {

class Spline
{
public:
    // Appends a control point; takes effect at the next Build.
    void AddPoint(float x, float y);
    // Forgets the points; the coefficients stay until the next Build.
    void Clear();
    // Sorts the points by x and computes the coefficients of each interval.
    void Build();
    // The value at x; outside the points the end intervals are extrapolated.
    // A spline never built, or built from fewer than two points, answers 0.
    float Evaluate(float x) const;

    const std::vector<std::pair<float, float>>& GetPoints() const { return points; }

private:
    std::vector<std::pair<float, float>> points;
    // Coefficients of the interval starting at each point:
    // y = a + b t + c t^2 + d t^3 with t = x - xs.
    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> c;
    std::vector<float> d;
    std::vector<float> xs;
};

}  // namespace math
