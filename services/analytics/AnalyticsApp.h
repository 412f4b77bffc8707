// The analytics client's default app object: made by the first dependency check that finds the
// event store writable, and the owner of that store. Whoever logs events keeps a shared handle
// to it so the client stays alive as long as they do.
#pragma once

#include "services/analytics/EventStore.h"

#include <filesystem>
#include <memory>

namespace murk::services {

class AnalyticsApp {
public:
    explicit AnalyticsApp(std::unique_ptr<EventStore> store) : m_store(std::move(store)) {}

    const std::filesystem::path& EventStorePath() const { return m_store->Path(); }
    EventStore& Store() { return *m_store; }

private:
    std::unique_ptr<EventStore> m_store;
};

}  // namespace murk::services
