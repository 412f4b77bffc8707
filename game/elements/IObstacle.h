// Something that kills the character on contact. Its name goes into the analytics of the hit.
#pragma once

#include <string>

namespace murk {

class IObstacle {
public:
    virtual ~IObstacle() = default;
    virtual void OnCharacterCollided() = 0;
    virtual const std::string& ObstacleName() const = 0;
};

}  // namespace murk
