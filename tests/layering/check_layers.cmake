# The layer rule of the source tree, checked on every include line:
#   - platform/ includes nothing of the game: no game folder, no scenes/, no app/;
#   - a game folder (shell, mission, vehicle, menu, ads, actors) includes neither scenes/
#     nor app/;
#   - only platform/ includes the engine libraries' headers (SDL, OpenGL, OpenAL, Bullet,
#     Recast/Detour, SQLite): game folders, scenes/ and app/ reach them through platform/.
# Tests, benchmarks and tools are outside the rule (a store test opens SQLite directly).
#
#   cmake -DROOT=<source tree> -P check_layers.cmake
# lists every offending include as "file:line: rule (include)" and fails when there is one.
# With -DEXPECT=<file> it checks a fixture instead: it passes only when exactly the
# "file:line" entries listed in that file (one a line) are reported.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(game_folders shell mission vehicle menu ads actors)
list(JOIN game_folders "|" game_alternatives)
set(include_prefix "[ \t]*#[ \t]*include[ \t]*[<\"]")
# Headers of the engine libraries, by how their include paths begin.
set(library_headers
  "SDL" "GL/" "GLES[0-9]*/" "EGL/" "KHR/" "glad/" "epoxy/" "OpenGL/"
  "AL/" "al\\.h" "alc\\.h" "efx\\.h"
  "btBullet" "Bullet" "LinearMath/" "bullet/"
  "Recast" "Detour" "recastnavigation/" "recast/"
  "sqlite3")
list(JOIN library_headers "|" library_alternatives)

# rule: name;folder-regex;included-path-regex
set(rules
  "platform includes game code|^platform/|^(${game_alternatives}|scenes|app)/"
  "a game folder includes scenes/ or app/|^(${game_alternatives})/|^(scenes|app)/"
  "an engine library header outside platform/|^(${game_alternatives}|scenes|app)/|^(${library_alternatives})")

set(found "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}" LIST_DIRECTORIES false
  "${ROOT}/platform/*" "${ROOT}/scenes/*" "${ROOT}/app/*")
foreach(folder IN LISTS game_folders)
  file(GLOB_RECURSE more RELATIVE "${ROOT}" LIST_DIRECTORIES false "${ROOT}/${folder}/*")
  list(APPEND sources ${more})
endforeach()
list(FILTER sources INCLUDE REGEX "\\.(h|hh|hpp|c|cc|cpp|cxx|inl|ipp)$")
list(SORT sources)

foreach(source IN LISTS sources)
  file(READ "${ROOT}/${source}" text)
  # Cheap test first: only files with a suspicious include are read line by line.
  set(suspect FALSE)
  foreach(rule IN LISTS rules)
    string(REPLACE "|^" ";^" parts "${rule}")
    list(GET parts 1 folder_regex)
    list(GET parts 2 include_regex)
    string(SUBSTRING "${include_regex}" 1 -1 include_body)
    if(source MATCHES "${folder_regex}" AND text MATCHES "(^|\n)${include_prefix}${include_body}")
      set(suspect TRUE)
    endif()
  endforeach()
  if(NOT suspect)
    continue()
  endif()
  # Characters that CMake lists treat specially are neutralised before splitting lines.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^${include_prefix}([^\">]*)")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    foreach(rule IN LISTS rules)
      string(REPLACE "|^" ";^" parts "${rule}")
      list(GET parts 0 name)
      list(GET parts 1 folder_regex)
      list(GET parts 2 include_regex)
      if(source MATCHES "${folder_regex}" AND included MATCHES "${include_regex}")
        list(APPEND found "${source}:${number}")
        message(STATUS "${source}:${number}: ${name} (${included})")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH sources checked)
list(LENGTH found count)
if(NOT DEFINED EXPECT)
  if(count GREATER 0)
    message(FATAL_ERROR "check_layers: ${count} include(s) break the layer rule")
  endif()
  message(STATUS "check_layers: ${checked} files keep the layer rule")
  return()
endif()

file(STRINGS "${EXPECT}" expected REGEX "^[^#]")
list(SORT expected)
list(SORT found)
if(NOT found STREQUAL expected)
  list(JOIN expected "\n  " e)
  list(JOIN found "\n  " f)
  message(FATAL_ERROR "check_layers: the fixture should report\n  ${e}\nbut reported\n  ${f}")
endif()
message(STATUS "check_layers: the fixture's ${count} planted includes are all reported")
