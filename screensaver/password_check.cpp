/*
 * Accepts an exact match with the password or, if one exists, the backup.
 */
#include "screensaver/password_check.h"

namespace tessaly {

bool passwordAccepted(std::string_view entry, std::string_view password,
                      const std::optional<std::string>& backup) {
  return entry == password || (backup && entry == *backup);
}

}  // namespace tessaly
