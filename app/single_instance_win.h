#pragma once

#include "base/handles_win.h"

namespace tessaly {

// Holds the named event "Tessaly" for the life of the process. The event is
// created once; finding it already there means another copy runs (checking and
// creating in one call leaves no gap for two copies started together).
class SingleInstance {
 public:
  // Returns when this is the only copy; otherwise shows the notice and ends
  // the process with exit code 0. A failure to create the event is ignored.
  void ensure();

 private:
  UniqueHandle event_;
};

}  // namespace tessaly
