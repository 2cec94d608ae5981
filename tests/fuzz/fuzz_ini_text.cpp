// Any bytes as config.ini and any key and value: a file judged readable
// encodes back to its own bytes; the change reads back, and every line before
// the changed or added one keeps its bytes.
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

  // Whatever the bytes, a file judged readable is written back as it was
  // read: the encoding round trip loses nothing.
  {
    const std::string_view utf8Keys[] = {"是否密码"};
    const std::string_view gbkKeys[] = {"\xCA\xC7\xB7\xF1\xC3\xDC\xC2\xEB"};
    const tessaly::IniFileText decoded =
        tessaly::decodeIniFile(file, "MAIN", tessaly::IniKeySpellings{utf8Keys, gbkKeys});
    if (decoded.readable()) {
      tessaly::fuzz::check(tessaly::encodeIniFile(decoded.text, decoded.encoding) == file,
                           "a readable file is written back byte for byte");
    }
  }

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
