// Any bytes as config.ini and any key and value: the change reads back, and
// every line before the changed or added one keeps its bytes.
#include <string>

#include "config/ini_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::fuzz::Input in(data, size);
  std::string key(in.until('\x01'));
  std::string value(in.until('\x01'));
  const std::string file(in.rest());
  // A key and a value as the program writes them: one line, no "=" in the key,
  // no blanks or quotes at their ends, a key that does not open a comment or
  // a section.
  for (std::string* text : {&key, &value}) {
    std::string clean;
    for (const char c : *text) {
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '"' && c != '\'' &&
          (text == &value || (c != '=' && c != '[' && c != ';'))) {
        clean.push_back(c);
      }
    }
    *text = clean;
  }
  if (key.empty()) return 0;

  tessaly::IniText text(file);
  text.set("MAIN", key, value);
  const std::string& after = text.bytes();
  tessaly::fuzz::check(text.get("MAIN", key) == value, "the value set reads back");
  // The bytes before the first difference are the old file's; the old file's
  // tail after the changed line is there unchanged.
  std::size_t same = 0;
  while (same < file.size() && same < after.size() && file[same] == after[same]) ++same;
  const std::size_t lineEnd = file.find('\n', same);
  const std::string tail = lineEnd == std::string::npos ? "" : file.substr(lineEnd);
  tessaly::fuzz::check(after.size() >= tail.size() &&
                           after.compare(after.size() - tail.size(), tail.size(), tail) == 0,
                       "the lines after the change keep their bytes");
  return 0;
}
