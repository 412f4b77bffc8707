// A designer curve: keys of (time, value, inTangent, outTangent), evaluated as cubic Hermite
// segments between keys and held flat before the first and after the last key.
#pragma once

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return m_keys; }

private:
    std::vector<CurveKey> m_keys;  // sorted by time
};

}  // namespace engine
