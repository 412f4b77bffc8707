// Which wave is running, for whoever reports what happened in it (the analytics of a hit).
#pragma once

#include <cstdint>

namespace murk {

class IWaveInfoService {
public:
    virtual ~IWaveInfoService() = default;
    // 0 before the first game; afterwards the running or the last wave.
    virtual std::int32_t CurrentWaveNum() const = 0;
};

}  // namespace murk
