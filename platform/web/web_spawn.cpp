// The C library of the web build has no posix_spawnp, which the device layer's address
// launcher links against. A page cannot start programs: this one says so, as the C library
// does for fork() (which the launcher calls first, so this is never reached).
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
