// apetruck: the game's executable.

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/app_options.h"
#include "app/autopilot.h"
#include "app/autopilot_campaign.h"
#include "app/data_check.h"
#include "app/desktop_loop.h"
#include "app/headless_loop.h"
#ifdef __EMSCRIPTEN__
#include "app/web_loop.h"
#endif
#include "platform/core/content_folder.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  ape::AppOptions options;
  if (auto exitCode = ape::parseAppOptions(argc, argv, options)) return *exitCode;
  if (options.verbose) ape::Log::setMinimumLevel(ape::LogLevel::Debug);
  if (ape::ContentFolder::path().empty()) {
    std::cerr << "apetruck: the game's data folder was not found; looked in:\n";
    for (const auto& place : ape::ContentFolder::candidates()) {
      std::cerr << "  " << place.string() << "\n";
    }
    std::cerr << "apetruck: name it with --content-dir DIR (or APETRUCK_CONTENT_DIR)\n";
    return 1;
  }
  if (options.checkData) return ape::checkData(std::cout);
  // The game does not start on data that --check-data rejects; it prints the same faults.
  if (std::ostringstream faults; ape::checkData(faults, true) != 0) {
    std::cerr << faults.str() << "apetruck: not starting until the data is fixed\n";
    return 1;
  }
  ape::CampaignFolder folder;
  if (options.campaign && !folder.prepare(options)) return 2;
#ifdef __EMSCRIPTEN__
  // In a browser page the page runs the frames; under Node (no page) the run is headless.
  int code = options.headless ? ape::runHeadless(options) : ape::runWeb(options);
#else
  int code = options.headless ? ape::runHeadless(options) : ape::runDesktop(options);
#endif
  // A lost level, a close finish or a saved value that disagrees fails an autopilot run.
  bool failed = ape::Autopilot::faults > 0 || (options.campaign && !ape::AutopilotCampaign::ended);
  if (options.autopilot && failed && code == 0) code = 1;
  folder.done(code == 0);
  return code;
}
