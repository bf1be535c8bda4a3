# apetruck_warnings: the warning set every project target compiles with.
add_library(apetruck_warnings INTERFACE)
target_compile_options(apetruck_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 at -O3 reports impossible std::string copies as -Wrestrict (a known false positive of
# its optimiser), so Release builds would fail under -Werror for no fault of ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(apetruck_warnings INTERFACE -Wno-restrict)
endif()
if(APETRUCK_WERROR)
  target_compile_options(apetruck_warnings INTERFACE -Werror)
endif()

# apetruck_library(NAME SOURCES... [DEPS ...]): one static library per code folder.
function(apetruck_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${APETRUCK_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE apetruck_warnings ${ARG_PRIVATE_DEPS})
endfunction()
