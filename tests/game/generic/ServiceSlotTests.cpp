// The service slots belong to the engine session: however a run or a test ended, the next one
// starts with every slot empty, so none inherits a service that pointed into the last one.
#include "engine/runtime/Session.h"
#include "game/analytics/FakeAnalyticEvents.h"
#include "game/generic/ServiceLocator.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace murk::testing {
namespace {

struct IOtherService {
    virtual ~IOtherService() = default;
};
struct OtherService final : IOtherService {};

TEST(ServiceSlots, AreEmptyAfterEverySessionHoweverItEndedAndAtTheStartOfTheNext) {
    FakeAnalyticEvents sink;
    OtherService other;
    // A fixture that filled the slots and failed before it could empty them.
    try {
        const engine::Session session;
        ServiceLocator<IAnalyticEvents>::Service = &sink;
        ServiceLocator<IOtherService>::Service = &other;
        ASSERT_EQ(ServiceLocator<IAnalyticEvents>::Service, &sink);
        throw std::runtime_error("a check failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ServiceLocator<IAnalyticEvents>::Service, nullptr);
    EXPECT_EQ(ServiceLocator<IOtherService>::Service, nullptr);

    // Written with no session running: the next session does not start with it.
    ServiceLocator<IAnalyticEvents>::Service = &sink;
    const engine::Session next;
    EXPECT_EQ(ServiceLocator<IAnalyticEvents>::Service, nullptr);
}

}  // namespace
}  // namespace murk::testing
