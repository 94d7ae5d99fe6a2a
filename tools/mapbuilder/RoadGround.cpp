#include "tools/mapbuilder/RoadGround.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

using engine::Vector2;
using engine::Vector3;

namespace {
float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
}  // namespace

float RoadGround::level(std::vector<Vector3>& points, float grade, float rounding) {
    const std::size_t n = points.size();
    if (n < 2) return 0.0f;
    std::vector<float> s(n, 0.0f);
    for (std::size_t k = 1; k < n; ++k) s[k] = s[k - 1] + flatDistance(points[k - 1], points[k]);
    std::vector<float> h(n);
    for (std::size_t k = 0; k < n; ++k) h[k] = points[k].y;
    // Ends too far apart in height for the grade get the grade that joins them.
    if (s[n - 1] > 0.0f) grade = std::max(grade, 1.02f * std::fabs(h[n - 1] - h[0]) / s[n - 1]);
    // Each point is held within the grade of its neighbour, from the start forward, then from the
    // end back; a few rounds settle the inside, the ends never move.
    auto hold = [&](std::size_t k, std::size_t from) {
        const float reach = grade * std::fabs(s[k] - s[from]);
        h[k] = std::clamp(h[k], h[from] - reach, h[from] + reach);
    };
    for (int round = 0; round < 4 && n > 2; ++round) {
        for (std::size_t k = 1; k + 1 < n; ++k) hold(k, k - 1);
        for (std::size_t k = n - 2; k >= 1; --k) hold(k, k + 1);
    }
    // A running mean of the height line rounds the changes of grade; its window narrows towards
    // the ends. The mean is the line's integral over the window, so uneven point spacing adds no
    // steps of its own.
    std::vector<double> area(n, 0.0);
    for (std::size_t k = 1; k < n; ++k) area[k] = area[k - 1] + 0.5 * double(h[k] + h[k - 1]) * double(s[k] - s[k - 1]);
    auto integral = [&](float x) {
        std::size_t k = std::size_t(std::upper_bound(s.begin(), s.end(), x) - s.begin());
        k = std::min(k == 0 ? 0 : k - 1, n - 2);
        const float t = std::clamp(x - s[k], 0.0f, s[k + 1] - s[k]), ds = s[k + 1] - s[k];
        const float hx = ds > 0.0f ? h[k] + (h[k + 1] - h[k]) * (t / ds) : h[k];
        return area[k] + 0.5 * double(h[k] + hx) * double(t);
    };
    std::vector<float> rounded(h);
    const float half = rounding * 0.5f, length = s[n - 1];
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const float r = std::min({half, s[k], length - s[k]});
        if (r > 0.01f) rounded[k] = float((integral(s[k] + r) - integral(s[k] - r)) / (2.0 * double(r)));
    }
    float steepest = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        points[k].y = rounded[k];
        if (k > 0 && s[k] - s[k - 1] > 0.5f)
            steepest = std::max(steepest, std::fabs(rounded[k] - rounded[k - 1]) / (s[k] - s[k - 1]));
    }
    return steepest;
}

void RoadGround::settle(engine::Array2D<float>& heights, Vector2 origin, Vector2 spacing, const std::vector<std::vector<Vector3>>& chains,
                        float halfWidth, float slope) {
    const engine::Array2D<float> ground = heights;
    // Per sample, the strongest pull so far (1 under a road) and the nearer road among equals.
    engine::Array2D<float> weight(heights.rows(), heights.cols(), 0.0f), nearest(heights.rows(), heights.cols(), engine::Mathf::Infinity);
    const float maxBand = 200.0f, reach = halfWidth + maxBand;
    for (const auto& chain : chains)
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            const Vector3 a = chain[k], b = chain[k + 1];
            const Vector2 ab(b.x - a.x, b.z - a.z);
            const float len2 = ab.sqrMagnitude();
            const int c0 = std::max(0, int(std::floor((std::min(a.x, b.x) - reach - origin.x) / spacing.x)));
            const int c1 = std::min(heights.cols() - 1, int(std::ceil((std::max(a.x, b.x) + reach - origin.x) / spacing.x)));
            const int r0 = std::max(0, int(std::floor((std::min(a.z, b.z) - reach - origin.y) / spacing.y)));
            const int r1 = std::min(heights.rows() - 1, int(std::ceil((std::max(a.z, b.z) + reach - origin.y) / spacing.y)));
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const Vector2 p(origin.x + float(c) * spacing.x - a.x, origin.y + float(r) * spacing.y - a.z);
                    const float t = len2 > 0.0f ? std::clamp((p.x * ab.x + p.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
                    const float d = (p - ab * t).magnitude();
                    if (d > reach) continue;
                    const float target = a.y + (b.y - a.y) * t;
                    float w = 1.0f;
                    if (d > halfWidth) {
                        const float band = std::clamp(std::fabs(target - ground(r, c)) / slope, 1.0f, maxBand);
                        const float u = engine::Mathf::clamp01(1.0f - (d - halfWidth) / band);
                        w = u * u * (3.0f - 2.0f * u);
                    }
                    if (w < weight(r, c) || (w == weight(r, c) && d >= nearest(r, c))) continue;
                    weight(r, c) = w;
                    nearest(r, c) = d;
                    heights(r, c) = ground(r, c) + (target - ground(r, c)) * w;
                }
        }
}
