// The security of a folder as the portable rule reads it.
#pragma once

#include <string>

#include "settings/folder_trust.h"

namespace tessaly {

FolderSecurity readFolderSecurity(const std::wstring& folder);

}  // namespace tessaly
