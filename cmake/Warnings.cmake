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

# apetruck_folder_root(OUT): the include root of the calling code folder. Headers are
# included by their path from the repository root ("platform/core/runtime.h"), so each
# folder gets a directory of its own in the build tree holding only a link to the folder
# at that path. A target puts its folder's root on its PUBLIC include path, so code sees
# the headers of its own folder and of the targets it links, and a header of any other
# folder is "not found" at compile time.
function(apetruck_folder_root out)
  file(RELATIVE_PATH folder ${APETRUCK_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include-roots/${key})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# apetruck_library(NAME SOURCES... [DEPS ...]): one static library per code folder,
# exposing only that folder's headers (see apetruck_folder_root).
function(apetruck_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  apetruck_folder_root(root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE apetruck_warnings ${ARG_PRIVATE_DEPS})
endfunction()
