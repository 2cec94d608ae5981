// Key names for any number, as a hand-edited 自定义热键 may hold: either no
// name or a short UTF-8 name, never a read outside the table.
#include <string>

#include "screensaver/key_names.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::fuzz::Input in(data, size);
  const int vk = in.int32();
  const std::string name = tessaly::keyDisplayName(vk);
  tessaly::fuzz::check(tessaly::fuzz::validUtf8(name), "names are UTF-8");
  tessaly::fuzz::check(name.size() < 32, "names are short");
  tessaly::fuzz::check(name.empty() || (vk > 0 && vk < 256), "only virtual-key codes have names");
  return 0;
}
