# The web build (emcmake cmake, see scripts/web_build): compile settings every target shares.
# The libraries built from their source packages and the header-only ones are all in one
# prefix; its include folder also holds the few headers emscripten lacks (cmake/web/include).
set(APETRUCK_WEB_PREFIX "" CACHE PATH "Folder of the libraries built for the web")
option(APETRUCK_WEB_TESTS "Register the web build's own tests (Node, browser)" OFF)
if(NOT APETRUCK_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DAPETRUCK_WEB_PREFIX (scripts/web_build sets it)")
endif()
include_directories(SYSTEM ${APETRUCK_WEB_PREFIX}/include)
# nlohmann-json and CLI11 report bad input by exceptions; emscripten leaves catching them
# off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebGL and OpenAL (on Web Audio) are emscripten's own JavaScript libraries: nothing to find,
# only to link.
add_library(OpenGL::OpenGL INTERFACE IMPORTED GLOBAL)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
# The compiler (clang 14) warns that the coroutine names emscripten's C++ library gives it
# (cmake/web/include/coroutine) are on their way out; they are the only ones it has.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The web tests live in web/tests; CTest reads them from the top of the build tree.
if(APETRUCK_WEB_TESTS)
  enable_testing()
endif()
