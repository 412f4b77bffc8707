// Designer curves: cubic Hermite segments between keys, flat outside the keys' range.
// Tangents are slopes in value per unit of time, so a segment scales them by its length.
#include "engine/core/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
    // Stable, so two keys at one time (a step) keep the order the designer wrote them in.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;

    // The first key strictly after `time`: the segment before it has a positive length.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
