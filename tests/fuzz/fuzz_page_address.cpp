// The page address on any path bytes, invalid UTF-8 included: only characters
// a file address may hold, and decoding the escapes gives the bytes back.
#include <string>

#include "clock/page_address.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the encoder writes upper-case digits only
}

bool allowed(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x21 && b <= 0x7E && c != '#' && c != '&' && c != '+';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaly::fuzz::check;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string address = tessaly::pageAddressOf(path);
  check(address.rfind("file:///", 0) == 0, "a file address");

  std::string decoded;
  for (std::size_t i = 0; i < address.size(); ++i) {
    check(allowed(address[i]), "only allowed characters");
    if (address[i] != '%') {
      decoded += address[i];
      continue;
    }
    check(i + 2 < address.size(), "an escape has two digits");
    const int hi = hexValue(address[i + 1]);
    const int lo = hexValue(address[i + 2]);
    check(hi >= 0 && lo >= 0, "an escape has two upper-case hex digits");
    decoded += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  check(decoded == "file:///" + std::string(path), "the address decodes back to the path");
  return 0;
}
