#include "oru/render/spline.h"

#include <algorithm>

namespace math {

void Spline::AddPoint(float x, float y)
{
    points.emplace_back(x, y);
}

void Spline::Clear()
{
    points.clear();
}

void Spline::Build()
{
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& p, const auto& q) { return p.first < q.first; });

    // Points sharing an x would make an interval of zero width; the first of
    // them stands for all.
    std::vector<std::pair<float, float>> knots;
    for (const auto& p : points)
        if (knots.empty() || knots.back().first != p.first)
            knots.push_back(p);

    const size_t n = knots.size();
    a.assign(n, 0.0f);
    b.assign(n, 0.0f);
    c.assign(n, 0.0f);
    d.assign(n, 0.0f);
    xs.assign(n, 0.0f);
    if (n < 2)
        return;

    auto x = [&](size_t i) { return knots[i].first; };
    auto y = [&](size_t i) { return knots[i].second; };
    auto h = [&](size_t i) { return x(i + 1) - x(i); };
    auto slope = [&](size_t i) { return (y(i + 1) - y(i)) / h(i); };

    // Forward sweep of the tridiagonal system for the second derivatives,
    // with the end slopes held at 1; b holds the factors, c the right-hand
    // sides.
    b[0] = -0.5f;
    c[0] = (3.0f / h(0)) * (slope(0) - 1.0f);
    for (size_t j = 1; j + 1 < n; ++j) {
        const float span = h(j - 1) + h(j);
        const float lambda = h(j) / span;
        const float mu = 1.0f - lambda;
        const float r = 6.0f * (slope(j) - slope(j - 1)) / span;
        const float p = mu * b[j - 1] + 2.0f;
        b[j] = -lambda / p;
        c[j] = (r - mu * c[j - 1]) / p;
    }
    float next = ((6.0f / h(n - 2)) * (1.0f - slope(n - 2)) - c[n - 2]) / (b[n - 2] + 2.0f);

    // Back substitution, turning each interval's sweep values into its
    // coefficients.
    for (size_t k = n - 1; k-- > 0;) {
        const float here = next * b[k] + c[k];
        d[k] = (next - here) / h(k) / 6.0f;
        c[k] = here / 2.0f;
        b[k] = (y(k + 1) - y(k)) / h(k) - (d[k] * h(k) + here / 2.0f) * h(k);
        next = here;
    }

    for (size_t i = 0; i < n; ++i) {
        xs[i] = x(i);
        a[i] = y(i);
    }
}

float Spline::Evaluate(float x) const
{
    const size_t n = xs.size();
    if (n == 0)
        return 0.0f;
    size_t k = 0;
    if (n >= 2) {
        const auto last = xs.begin() + static_cast<std::ptrdiff_t>(n - 1);
        const size_t m = static_cast<size_t>(std::lower_bound(xs.begin(), last, x) - xs.begin());
        k = m > 0 ? m - 1 : 0;
    }
    const float t = x - xs[k];
    return ((d[k] * t + c[k]) * t + b[k]) * t + a[k];
}

}  // namespace math
