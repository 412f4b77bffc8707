// A wave number the test sets by hand.
#pragma once

#include "game/elements/spawning/IWaveInfoService.h"

namespace murk::testing {

class FakeWaveInfoService final : public IWaveInfoService {
public:
    std::int32_t waveNum = 0;
    std::int32_t CurrentWaveNum() const override { return waveNum; }
};

}  // namespace murk::testing
