// Secrets wiped from memory once used (a password typed or unprotected), so
// that a crash dump or a later reader of freed memory does not find them. A
// loop of plain stores into memory about to be freed is dropped by the
// optimiser; stores through a volatile pointer are not.
#pragma once

#include <cstddef>
#include <string>

namespace tessaly {

template <typename Char>
void wipe(std::basic_string<Char>& secret) noexcept {
  volatile Char* at = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) at[i] = Char{};
  secret.clear();
}

inline void wipe(void* bytes, std::size_t size) noexcept {
  volatile unsigned char* at = static_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) at[i] = 0;
}

// Wipes a string when the scope ends, whichever way it ends.
template <typename Char>
class WipeOnExit {
 public:
  explicit WipeOnExit(std::basic_string<Char>& secret) : secret_(secret) {}
  ~WipeOnExit() { wipe(secret_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::basic_string<Char>& secret_;
};

}  // namespace tessaly
