// The analytics client's shared state: settings, the default app, and the worker threads of
// dependency checks. The mutex guards what the workers and the main thread both touch; the
// workers are joined when the process ends (or at Reset), never left running detached.
//
// The check's answer reaches the game at a fixed tick: step 6 of the first tick after the
// check was asked for, waiting there (briefly: the worker only creates a folder and opens a
// file) for the worker if it is not done yet. Handing it over whenever the worker happens to
// finish would make which events are sent depend on the machine's speed, and a headless run
// or a replay would not give the same events twice. Only a disk that does not answer within
// FirstAnswerWait lets the answer come later, looked for again at every tick.
#include "services/analytics/AnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "services/common/UtcTimestamp.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace murk::services {

namespace {

// An event sent while a check was under way, kept for its answer.
struct WaitingEvent {
    std::string time;
    std::string name;
    std::vector<EventParameter> params;
};

struct ClientState {
    std::mutex mutex;
    AnalyticsSettings settings;
    std::shared_ptr<AnalyticsApp> defaultApp;
    std::vector<std::thread> workers;
    // Checks asked for whose answer has not been handed over; while there are any, events wait.
    int checksUnderWay = 0;
    std::vector<WaitingEvent> waiting;
    std::size_t waitingDropped = 0;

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
    if (settings.openDelay.count() > 0) std::this_thread::sleep_for(settings.openDelay);
    std::error_code error;
    std::unique_ptr<EventStore> store = EventStore::Open(settings.dataFolder, error);
    if (!store) return StatusFor(error);
    auto app = std::make_shared<AnalyticsApp>(std::move(store));
    std::lock_guard lock(State().mutex);
    State().defaultApp = std::move(app);
    return DependencyStatus::Available;
}

constexpr std::chrono::seconds FirstAnswerWait{1};

// On the main thread, as a check's answer is handed over: the events that waited for it are
// written first, in the order they were sent, so nothing the game sent before the store was
// ready is lost or overtaken. Under the lock, so an event sent from another thread meanwhile
// cannot slip in ahead of them.
void SettleWaitingEvents(bool available) {
    ClientState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.checksUnderWay > 0) --state.checksUnderWay;
    if (available && state.defaultApp) {
        for (const WaitingEvent& event : state.waiting) state.defaultApp->Store().AppendAt(event.time, event.name, event.params);
    } else if (state.checksUnderWay > 0) {
        return;  // another check may still answer Available
    }
    if (state.waitingDropped > 0)
        engine::Log::Error("Analytics: {} events sent before the client was ready were dropped: at most {} wait",
                           state.waitingDropped, AnalyticsClient::MaxWaitingEvents);
    state.waiting.clear();
    state.waitingDropped = 0;
}

void DeliverOnMainThread(engine::Completion<DependencyStatus> done, std::shared_future<DependencyStatus> answer,
                         bool first) {
    auto deliver = [done, answer, first] {
        const auto wait = first ? std::chrono::duration_cast<std::chrono::milliseconds>(FirstAnswerWait)
                                : std::chrono::milliseconds(0);
        if (answer.wait_for(wait) != std::future_status::ready) {
            DeliverOnMainThread(done, answer, false);
            return;
        }
        try {
            const DependencyStatus status = answer.get();
            SettleWaitingEvents(status == DependencyStatus::Available);
            done.Complete(status);
        } catch (...) {
            SettleWaitingEvents(false);
            done.Fail(std::current_exception());
        }
    };
    if (first)
        engine::MainThread::Post(std::move(deliver));
    else
        engine::MainThread::PostAt(engine::Time::GameTime() + engine::Time::FrameTime(), std::move(deliver));
}

}  // namespace

void AnalyticsClient::Configure(AnalyticsSettings settings) {
    std::lock_guard lock(State().mutex);
    State().settings = std::move(settings);
}

engine::Task<DependencyStatus> AnalyticsClient::CheckAndFixDependenciesAsync() {
    ClientState& state = State();
    auto promise = std::make_shared<std::promise<DependencyStatus>>();
    std::shared_future<DependencyStatus> answer = promise->get_future().share();
    AnalyticsSettings settings;
    {
        std::lock_guard lock(state.mutex);
        ++state.checksUnderWay;
        settings = state.settings;
    }
    std::function<void()> check = [promise, settings = std::move(settings)] {
        try {
            promise->set_value(CheckDependencies(settings));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The browser build has no threads: the check (a folder and a file) runs here, and its
    // answer still reaches the game at the same tick as a worker's would.
    check();
#else
    {
        std::lock_guard lock(state.mutex);
        state.workers.emplace_back(std::move(check));
    }
#endif
    engine::Completion<DependencyStatus> done;
    DeliverOnMainThread(done, std::move(answer), true);
    return done.GetTask();
}

std::shared_ptr<AnalyticsApp> AnalyticsClient::DefaultInstance() {
    std::lock_guard lock(State().mutex);
    return State().defaultApp;
}

void AnalyticsClient::LogEvent(std::string_view name, const std::vector<EventParameter>& params) {
    ClientState& state = State();
    std::unique_lock lock(state.mutex);
    if (state.checksUnderWay > 0) {
        if (state.waiting.size() < MaxWaitingEvents)
            state.waiting.push_back({UtcTimestampNow(), std::string(name), params});
        else
            ++state.waitingDropped;
        return;
    }
    const std::shared_ptr<AnalyticsApp> app = state.defaultApp;
    lock.unlock();
    if (app) app->Store().Append(name, params);
}

void AnalyticsClient::Reset() {
    ClientState& state = State();
    state.JoinWorkers();
    std::lock_guard lock(state.mutex);
    state.defaultApp.reset();
    state.settings = {};
    state.checksUnderWay = 0;
    state.waiting.clear();
    state.waitingDropped = 0;
}

}  // namespace murk::services
