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

namespace engine {

namespace {
bool s_active = false;
}

Session::Session(const SessionSettings& settings) {
    if (s_active) throw std::logic_error("an engine session is already running in this process");
    s_active = true;
    Log::ResetCounts();
    Time::Reset(settings.tickSeconds);
    Random::Seed(settings.seed);
    MainThread::Clear();
    Input::Clear();
    Links::Clear();
    Assets::Clear();
    Preferences::Close();  // whatever an earlier run left in the store, saved and forgotten
    if (!settings.assetsFolder.empty()) Assets::SetRoot(settings.assetsFolder);
    if (!settings.dataFolder.empty()) Preferences::Open(settings.dataFolder);
}

Session::~Session() {
    MainThread::Clear();
    Preferences::Close();
    Backend::SetCurrent(nullptr);
    Assets::Clear();
    Input::Clear();
    Links::Clear();
    Time::Reset();
    s_active = false;
}

bool Session::Active() { return s_active; }

}  // namespace engine
