// The portable side of text conversion: folding full-width forms of a UTF-8
// text to ASCII (what numbers in config.ini go through). The conversions
// between code page 936 and UTF-8 themselves are the system's and live in the
// Windows glue.
#include <string>

#include "config/settings.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaly::fuzz::check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string folded = tessaly::foldFullWidth(text);
  check(tessaly::foldFullWidth(folded) == folded, "folding is idempotent");
  check(folded.size() <= text.size(), "folding never lengthens");
  if (tessaly::fuzz::validUtf8(text)) {
    check(tessaly::fuzz::validUtf8(folded), "valid UTF-8 stays valid");
    // Each folded character was three bytes and is one now.
    std::size_t wide = 0;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
      const auto b0 = static_cast<unsigned char>(text[i]);
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      if ((b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) ||
          (b0 == 0xEF && ((b1 == 0xBC && b2 >= 0x81) || (b1 == 0xBD && b2 <= 0x9E)))) {
        ++wide;
        i += 2;
      }
    }
    check(folded.size() == text.size() - 2 * wide, "each full-width form becomes one byte");
  }
  return 0;
}
