// Writes a log line when another object's collider starts or stops touching this object's:
// "sample: Mover entered Gate", "sample: Mover left Gate".
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace murk {

class SampleContactLog : public engine::Component {
public:
    static void DescribeFields(engine::FieldList<SampleContactLog>&) {}

    void OnContactBegin(engine::SceneObject& other) override;
    void OnContactEnd(engine::SceneObject& other) override;
};

}  // namespace murk
