# glm for the web build: headers only, from the prefix's include folder.
get_filename_component(_apetruck_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_apetruck_web_prefix}/include")
endif()
