/*
 * Keeps the page file in step with the program: deployment writes only after comparing, patching
 * edits the copy on disk.
 */
#include "clock/clock_page_win.h"

#include <string>

#include "app/paths_win.h"
#include "clock/page_patch.h"

namespace tessaly {

void deployClockPage() {
  const std::string path = clockPagePath();
  if (fileExists(path)) {
    std::string onDisk;
    if (readWholeFile(path, onDisk) && samePageApartFromPatch(onDisk, kClockPage)) return;
  }
  writeWholeFile(path, kClockPage);  // a failed write is not reported
}

void patchClockPage(const AppSettings& settings) {
  const std::string path = clockPagePath();
  std::string page;
  // The built-in page replaces whatever a failed read left in the string.
  if (!fileExists(path) || !readWholeFile(path, page)) page = std::string(kClockPage);
  writeWholeFile(path, patchPage(std::move(page), settings));
}

}  // namespace tessaly
