// The analytics client's shared state: settings, the default app, and the worker threads of
// dependency checks. The mutex guards what the workers and the main thread both touch; the
// workers are joined when the process ends (or at Reset), never left running detached.
#include "services/analytics/AnalyticsClient.h"

#include <cerrno>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace murk::services {

namespace {

struct ClientState {
    std::mutex mutex;
    AnalyticsSettings settings;
    std::shared_ptr<AnalyticsApp> defaultApp;
    std::vector<std::thread> workers;

    ~ClientState() { JoinWorkers(); }

    void JoinWorkers() {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex);
            running.swap(workers);
        }
        for (std::thread& worker : running) worker.join();
    }
};

ClientState& State() {
    static ClientState state;
    return state;
}

DependencyStatus StatusFor(const std::error_code& error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return DependencyStatus::UnavailablePermission;
    return DependencyStatus::UnavailableOther;
}

// On the worker: can the event store be written? On success the default app is made (or kept,
// when an earlier check already made one for the same store).
DependencyStatus CheckDependencies(const AnalyticsSettings& settings) {
    if (!settings.enabled) return DependencyStatus::UnavailableDisabled;
    if (settings.dataFolder.empty()) return DependencyStatus::UnavailableInvalid;
    {
        std::lock_guard lock(State().mutex);
        if (State().defaultApp && State().defaultApp->EventStorePath() == EventStore::PathIn(settings.dataFolder))
            return DependencyStatus::Available;
    }
    std::error_code error;
    std::unique_ptr<EventStore> store = EventStore::Open(settings.dataFolder, error);
    if (!store) return StatusFor(error);
    auto app = std::make_shared<AnalyticsApp>(std::move(store));
    std::lock_guard lock(State().mutex);
    State().defaultApp = std::move(app);
    return DependencyStatus::Available;
}

}  // namespace

void AnalyticsClient::Configure(AnalyticsSettings settings) {
    std::lock_guard lock(State().mutex);
    State().settings = std::move(settings);
}

engine::Task<DependencyStatus> AnalyticsClient::CheckAndFixDependenciesAsync() {
    ClientState& state = State();
    engine::Completion<DependencyStatus> done;
    std::lock_guard lock(state.mutex);
    state.workers.emplace_back([done, settings = state.settings] {
        DependencyStatus status = DependencyStatus::UnavailableOther;
        try {
            status = CheckDependencies(settings);
        } catch (...) {
            done.Fail(std::current_exception());
            return;
        }
        done.Complete(status);
    });
    return done.GetTask();
}

std::shared_ptr<AnalyticsApp> AnalyticsClient::DefaultInstance() {
    std::lock_guard lock(State().mutex);
    return State().defaultApp;
}

void AnalyticsClient::LogEvent(std::string_view name, const std::vector<EventParameter>& params) {
    const std::shared_ptr<AnalyticsApp> app = DefaultInstance();
    if (app) app->Store().Append(name, params);
}

void AnalyticsClient::Reset() {
    ClientState& state = State();
    state.JoinWorkers();
    std::lock_guard lock(state.mutex);
    state.defaultApp.reset();
    state.settings = {};
}

}  // namespace murk::services
