#pragma once
// On Linux, OpenAL Soft reaches the sound card through ALSA, and ALSA writes every failed
// lookup of its configuration straight to stderr: a machine without a sound card gets eight
// lines of "ALSA lib ... cannot find card '0'" before the game says it runs silent. This
// hands ALSA's messages to the game's log as debug lines instead (shown with --verbose).

namespace ape {

// Installs the handler in the ALSA library the process will use, if there is one; call it
// before the first device is opened. Safe to call more than once.
void routeAlsaMessagesToLog();

}  // namespace ape
