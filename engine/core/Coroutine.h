// The standard coroutine names for every compiler the game is built with. The browser build's
// standard library is older: it keeps them in std::experimental and has no <coroutine>, so they
// are brought into std here; the desktop includes the real header and nothing else happens.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
