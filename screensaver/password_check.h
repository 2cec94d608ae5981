// Whether an entry in the password prompt opens the clock screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// Byte for byte, case-sensitive, all three in the code page 936 form the
// password is stored in: the entry equals the password (which is empty
// when 屏保密码 is missing from config.ini, so that an empty entry then
// passes), or it equals the backup password when there is one.
bool passwordAccepted(std::string_view entry, std::string_view password,
                      const std::optional<std::string>& backup);

}  // namespace tessaly
