// The continue question without a panel: it remembers what it was asked and the test answers
// later, as the player's button press would.
#pragma once

#include "engine/core/Task.h"
#include "game/ui/IInGamePlayerInteractionRequester.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace murk::testing {

class FakeInteractionRequester final : public IInGamePlayerInteractionRequester {
public:
    struct Question {
        int coinAmount;
        bool canAfford;
    };
    std::vector<Question> questions;

    engine::Task<bool> AskPlayerContinueAfterPayingCoins(int coinAmount, bool canAfford) override {
        questions.push_back({coinAmount, canAfford});
        m_pending.emplace();
        return m_pending->GetTask();
    }

    bool IsAsking() const { return m_pending && !m_pending->IsCompleted(); }
    void Answer(bool pay) {
        if (!IsAsking()) throw std::logic_error("no continue question is waiting for an answer");
        // Moved out first: the answer's continuation may ask again.
        engine::Completion<bool> pending = std::move(*m_pending);
        m_pending.reset();
        pending.Complete(pay);
    }

private:
    std::optional<engine::Completion<bool>> m_pending;
};

}  // namespace murk::testing
