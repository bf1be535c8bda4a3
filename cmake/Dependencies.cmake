# Third-party libraries, all from Debian packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)

# glm's headers as SYSTEM so their internals do not add to our warnings.
add_library(apetruck_glm INTERFACE)
get_target_property(_glm_inc glm::glm INTERFACE_INCLUDE_DIRECTORIES)
if(_glm_inc)
  target_include_directories(apetruck_glm SYSTEM INTERFACE ${_glm_inc})
endif()
target_compile_definitions(apetruck_glm INTERFACE GLM_ENABLE_EXPERIMENTAL)

if(APETRUCK_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(APETRUCK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
