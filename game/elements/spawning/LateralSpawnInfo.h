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
    // Objects of the kinds that set this (the ghosts) keep the system's
    // minSecondsApartOnOneSide between them on each side, whatever their rows.
    bool keepsApartOnItsSide = false;

    static void DescribeFields(engine::FieldList<LateralSpawnInfo>& f) {
        f.Add("objectToSpawnTemplate", &LateralSpawnInfo::objectToSpawnTemplate);
        f.Add("waveSpawnInfo", &LateralSpawnInfo::waveSpawnInfo);
        f.Add("preferredRow", &LateralSpawnInfo::preferredRow);
        f.Add("keepsApartOnItsSide", &LateralSpawnInfo::keepsApartOnItsSide);
    }
};

}  // namespace murk
