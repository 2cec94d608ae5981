// Functions of system DLLs that are not KnownDLLs, loaded at run time from
// System32 alone. Windows looks for a DLL imported at load time in the
// program's own folder first, before any code of ours runs: a copy of one of
// these planted beside the program (a portable copy in Downloads) would run
// with the user's rights. KnownDLLs, API sets and the common controls under
// the manifest are never looked for there, so they stay load-time imports.
#pragma once

#include <windows.h>

namespace tessaly {

enum class SystemDll { kCrypt32, kPowrProf, kWtsApi32, kDwmApi, kOleAcc };

// The DLL's module, loaded from System32 once per process and kept for its
// lifetime; null when it cannot be loaded.
HMODULE systemModule(SystemDll dll) noexcept;

// The export `name` of `dll` as a function of type Fn; null when the DLL or
// the export is missing. Callers treat a missing function as a failed call.
template <typename Fn>
Fn* systemFunction(SystemDll dll, const char* name) noexcept {
  const HMODULE module = systemModule(dll);
  if (!module) return nullptr;
  return reinterpret_cast<Fn*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tessaly
