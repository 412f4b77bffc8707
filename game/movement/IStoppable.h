// An element that can be frozen where it is when the waves stop (the character died).
#pragma once

namespace murk {

class IStoppable {
public:
    virtual ~IStoppable() = default;
    // Halts the element's own activity at once, in place.
    virtual void Stop() = 0;
};

}  // namespace murk
