// The hint over the two screen halves: which one jumps and which one turns.
#pragma once

namespace murk {

class IOnScreenControlDisplay {
public:
    virtual ~IOnScreenControlDisplay() = default;
    virtual void Show() = 0;
    virtual void SetJumpOnLeft() = 0;
    virtual void SetJumpOnRight() = 0;
    virtual void Hide() = 0;
};

}  // namespace murk
