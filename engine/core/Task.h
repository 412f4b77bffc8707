// Asynchronous results: Task<T> (a coroutine type and a result handle) and Completion<T>
// (the producer's side).
//
//   Task<bool> AskPlayer() { Completion<bool> c; panel->Open(c); co_return co_await c.GetTask(); }
//
// A Task coroutine starts at once and runs until it awaits a result that is not complete;
// awaiting a complete result goes on within the same call. A result completes exactly once
// (a second completion throws std::logic_error). When a result completes later -- from a button
// handler, a timer, or another thread -- the awaiting continuation is posted to the main thread
// and runs in step 6 of a tick (see MainThread). A task that ends in an error and is never
// awaited writes the error to the log when its last handle goes away.
#pragma once

#include <exception>
#include <memory>
#include <optional>

namespace engine {

template <typename T = void>
class Task;

template <typename T = void>
class Completion;

}  // namespace engine

#include "engine/core/TaskDetail.h"

namespace engine {

// A real-time delay counted on the tick clock: completes at the first tick at or after
// ms milliseconds of game time. Delay(0) is complete when created.
Task<> Delay(int milliseconds);

}  // namespace engine
