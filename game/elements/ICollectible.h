// Something the character picks up. The character tells the object first (it hides and leaves on
// its own), then hands it to the player's rules, which read its kind and value.
#pragma once

#include "game/elements/CollectibleType.h"

#include <cstdint>

namespace murk {

class ICollectible {
public:
    virtual ~ICollectible() = default;
    virtual std::int32_t Value() const = 0;
    virtual murk::CollectibleType CollectibleType() const = 0;
    virtual void OnCollected() = 0;
};

}  // namespace murk
