# Bullet 3, single precision, from the Debian package.
# The package's BulletConfig.cmake points at the wrong places, so CMake's own find module is
# used instead; the headers are SYSTEM includes because they warn under our warning set.
if(NOT TARGET apetruck_bullet)
  find_package(Bullet MODULE REQUIRED)
  add_library(apetruck_bullet INTERFACE)
  target_include_directories(apetruck_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(apetruck_bullet INTERFACE ${BULLET_LIBRARIES})
endif()
