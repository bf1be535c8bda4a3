// apetruck: the game's executable.

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/app_options.h"
#include "app/data_check.h"
#include "app/desktop_loop.h"
#include "app/headless_loop.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  ape::AppOptions options;
  if (auto exitCode = ape::parseAppOptions(argc, argv, options)) return *exitCode;
  if (options.verbose) ape::Log::setMinimumLevel(ape::LogLevel::Debug);
  if (options.checkData) return ape::checkData(std::cout);
  // The game does not start on data that --check-data rejects; it prints the same faults.
  if (std::ostringstream faults; ape::checkData(faults, true) != 0) {
    std::cerr << faults.str() << "apetruck: not starting until the data is fixed\n";
    return 1;
  }
  if (options.headless) return ape::runHeadless(options);
  return ape::runDesktop(options);
}
