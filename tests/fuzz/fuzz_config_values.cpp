// The reading rules of config.ini values on any bytes: flags, numbers (with
// full-width digits; fuzz_text_fold covers the folding itself), the password's hexadecimal form and
// its plain-text fallback.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "config/settings.h"
#include "config/settings_store.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/unit/fake_settings_file.h"

namespace tessaly {
namespace {

// atoi's reading of a text, with the result held to the 32-bit range: an
// independent account of what parseNumber must give after folding.
int referenceNumber(const std::string& folded) {
  const std::string upToNul = folded.substr(0, folded.find('\0'));
  errno = 0;
  const long long v = std::strtoll(upToNul.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool isUpperHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void checkValue(std::string_view value) {
  fuzz::check(parseFlag(value) == (value == "真"), "a flag is true exactly for 真");

  const std::string folded = foldFullWidth(value);
  fuzz::check(parseNumber(value) == referenceNumber(folded), "numbers read as atoi reads them");

  const std::string hex = toHex(value);
  fuzz::check(hex.size() == 2 * value.size() && isUpperHex(hex), "hex is upper-case digits");
  fuzz::check(fromHex(hex) == std::string(value), "hex decodes back");
  if (const auto bytes = fromHex(value)) {
    fuzz::check(bytes->size() * 2 == value.size(), "decoded hex is half as long");
    std::string upper(value);
    for (char& c : upper) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    fuzz::check(toHex(*bytes) == upper, "decoded hex encodes back");
  }

  testing::FakeSettingsFile file;
  testing::FakeVault vault;
  SettingsStore store(file, vault);
  const std::string plain = store.unprotectPassword(value);
  const auto blob = fromHex(value);
  const auto unwrapped = blob ? vault.unprotect(*blob) : std::nullopt;
  fuzz::check(plain == (unwrapped ? *unwrapped : std::string(value)),
              "a stored password is its blob's content, else the text itself");
  fuzz::check(value.empty() || store.unprotectPassword(store.protectPassword(value)) == value,
              "a protected password reads back");
}

}  // namespace
}  // namespace tessaly

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::fuzz::Input in(data, size);
  const int number = in.int32();
  tessaly::fuzz::check(tessaly::parseNumber(std::to_string(number)) == number,
                       "a written number reads back");
  tessaly::checkValue(in.rest());
  return 0;
}
