// The controls hint as a list of the calls it received.
#pragma once

#include "game/ui/IOnScreenControlDisplay.h"

#include <string>
#include <vector>

namespace murk::testing {

class FakeControlDisplay final : public IOnScreenControlDisplay {
public:
    std::vector<std::string> calls;
    void Show() override { calls.emplace_back("Show"); }
    void SetJumpOnLeft() override { calls.emplace_back("SetJumpOnLeft"); }
    void SetJumpOnRight() override { calls.emplace_back("SetJumpOnRight"); }
    void Hide() override { calls.emplace_back("Hide"); }
};

}  // namespace murk::testing
