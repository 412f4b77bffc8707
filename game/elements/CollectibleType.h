// What a collected object adds to: the game's score or the coin purse.
#pragma once

namespace murk {

enum class CollectibleType { Score = 0, HardCurrency = 1 };

}  // namespace murk
