/*
 * Builds the notice's text: the fixed sentence, then, when the running copy's path is known, that
 * path under one of two headings chosen by comparing both programs' folders.
 */
#include "screensaver/copy_notice.h"

namespace tessaly {

namespace {
// Either separator ends the folder; a bare file name yields an empty one.
std::string_view folderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded ('A' 65 + 32 = 'a' 97).
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

std::string copyNoticeText(std::string_view runningPath, std::string_view ownPath) {
  std::string text(kCopyNoticeText);
  if (runningPath.empty()) return text;
  if (sameIgnoringCase(folderOf(runningPath), folderOf(ownPath))) {
    text.append("\n\n正在运行的是：\n").append(runningPath);
  } else {
    text.append("\n\n正在运行的是另一个文件夹中的一份：\n").append(runningPath);
  }
  return text;
}

}  // namespace tessaly
