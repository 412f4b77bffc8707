// An obstacle whose name the designer gives; touching it kills the character, which reports
// the name. It does nothing itself.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/elements/IObstacle.h"

#include <string>

namespace murk {

class GenericObstacle : public engine::Component, public IObstacle {
public:
    std::string _obstacleName;

    static void DescribeFields(engine::FieldList<GenericObstacle>& f) {
        f.Add("_obstacleName", &GenericObstacle::_obstacleName);
    }

    void OnCharacterCollided() override {}
    const std::string& ObstacleName() const override { return _obstacleName; }
};

}  // namespace murk
