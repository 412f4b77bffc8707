// The session: every process-wide part of the engine started fresh in one place, and cleared in
// the reverse order (queued work first, since it may still reach assets or the store).
#include "engine/runtime/Session.h"

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

namespace {
bool s_active = false;

// Function-local, so a part may register while the process is still starting up.
std::vector<std::function<void()>>& ClearSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

void RunClearSteps() {
    for (const std::function<void()>& step : ClearSteps()) step();
}
}  // namespace

Session::Session(const SessionSettings& settings) {
    if (s_active) throw std::logic_error("an engine session is already running in this process");
    s_active = true;
    Log::ResetCounts();
    Time::Reset(settings.tickSeconds);
    Random::Seed(settings.seed);
    MainThread::Clear();
    RunClearSteps();
    Input::Clear();
    Links::Clear();
    Assets::Clear();
    Preferences::Close();  // whatever an earlier run left in the store, saved and forgotten
    if (!settings.assetsFolder.empty()) Assets::SetRoot(settings.assetsFolder);
    if (!settings.dataFolder.empty()) Preferences::Open(settings.dataFolder);
}

Session::~Session() {
    MainThread::Clear();
    RunClearSteps();
    Preferences::Close();
    Backend::SetCurrent(nullptr);
    Assets::Clear();
    Input::Clear();
    Links::Clear();
    Time::Reset();
    s_active = false;
}

bool Session::Active() { return s_active; }

void Session::AddClearStep(std::function<void()> step) { ClearSteps().push_back(std::move(step)); }

}  // namespace engine
