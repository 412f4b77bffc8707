# The settings compiled into the app: the id of the game's one leaderboard, the store page (host
# and package identifier) and the feedback address. The defaults are our own placeholders; a
# publisher gives the real entries at configure time without touching the code:
#   cmake -DMURK_LEADERBOARD_ID=... -DMURK_STORE_HOST=... -DMURK_FEEDBACK_EMAIL=team@example.org
# They become one generated header, GameSettings.h, in the build tree's generated/ folder.

set(MURK_LEADERBOARD_ID "murkhollow-global" CACHE STRING
    "Identifier of the game's one leaderboard")
set(MURK_STORE_HOST "store.murkhollow.example" CACHE STRING "Host of the app store's web pages")
set(MURK_PACKAGE_ID "com.murkhollow.game" CACHE STRING "The app's package identifier on the store")
set(MURK_FEEDBACK_EMAIL "feedback@murkhollow.example" CACHE STRING "Address of the feedback e-mail")

# The values are pasted into C++ string literals and into links. Rather than escape them (and
# get a link nobody meant), a value that would need escaping stops the configure step.
function(murk_check_setting name)
  set(value "${${name}}")
  if(value STREQUAL "")
    message(FATAL_ERROR "${name} is empty; give it a value (-D${name}=...)")
  endif()
  string(ASCII 9 tab)
  string(ASCII 13 carriage_return)
  foreach(bad "\"" "\\" "\n" "${carriage_return}" "${tab}")
    string(FIND "${value}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR
        "${name} = '${value}' holds a quote, a backslash, a tab or a line break, "
        "which cannot go into the app's settings; choose a plain value")
    endif()
  endforeach()
endfunction()

foreach(setting MURK_LEADERBOARD_ID MURK_STORE_HOST MURK_PACKAGE_ID MURK_FEEDBACK_EMAIL)
  murk_check_setting(${setting})
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/../game/GameSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/GameSettings.h @ONLY)
