// Where tessaly.log goes and its first line of a run: what this run is and
// what it runs on, so that a log sent in answers the first questions.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Points the log at the folder of `configPath` (the config.ini in use).
void logBesideConfig(const std::string& configPath);

// "start <run>: version …, Windows …, monitors …" with each monitor's
// rectangle and scale.
void logStart(std::string_view run);

}  // namespace tessaly
