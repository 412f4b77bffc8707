// Gives its object's body a constant velocity when created: the sample's moving body.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace murk {

class SampleMover : public engine::Component {
public:
    engine::Vec2 velocity{1.0f, 0.0f};

    static void DescribeFields(engine::FieldList<SampleMover>& f) { f.Add("velocity", &SampleMover::velocity); }

    void OnCreate() override;
};

}  // namespace murk
