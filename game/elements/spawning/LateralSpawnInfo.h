// One kind of side-entering object: its template, its per-wave count table and its row.
#pragma once

#include "engine/data/Fields.h"
#include "game/elements/spawning/WaveSpawnInfo.h"

namespace engine {
class ObjectTemplate;
}

namespace murk {

struct LateralSpawnInfo {
    // Instances must carry a LateralSpawner: that is what the spawning system plays.
    const engine::ObjectTemplate* objectToSpawnTemplate = nullptr;
    WaveSpawnInfo waveSpawnInfo;  // objects per wave; the floor of the value counts
    int preferredRow = 0;         // index into the system's spawningQuotes

    static void DescribeFields(engine::FieldList<LateralSpawnInfo>& f) {
        f.Add("objectToSpawnTemplate", &LateralSpawnInfo::objectToSpawnTemplate);
        f.Add("waveSpawnInfo", &LateralSpawnInfo::waveSpawnInfo);
        f.Add("preferredRow", &LateralSpawnInfo::preferredRow);
    }
};

}  // namespace murk
