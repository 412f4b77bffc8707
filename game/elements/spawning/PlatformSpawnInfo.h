// One kind of platform-borne object: its template and its per-wave count table.
#pragma once

#include "engine/data/Fields.h"
#include "game/elements/spawning/WaveSpawnInfo.h"

namespace engine {
class ObjectTemplate;
}

namespace murk {

struct PlatformSpawnInfo {
    // Instances must carry a SpawnerBase: that is what the spawning system plays.
    const engine::ObjectTemplate* objectToSpawnTemplate = nullptr;
    WaveSpawnInfo waveSpawnInfo;  // objects per wave; the floor of the value counts

    static void DescribeFields(engine::FieldList<PlatformSpawnInfo>& f) {
        f.Add("objectToSpawnTemplate", &PlatformSpawnInfo::objectToSpawnTemplate);
        f.Add("waveSpawnInfo", &PlatformSpawnInfo::waveSpawnInfo);
    }
};

}  // namespace murk
