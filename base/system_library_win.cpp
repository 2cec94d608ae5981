#include "base/system_library_win.h"

namespace tessaly {

namespace {

HMODULE load(const wchar_t* fileName) noexcept {
  // System32 alone: neither the program's folder nor the current directory
  // nor PATH. Kept loaded: the functions are used until the process ends.
  return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

HMODULE systemModule(SystemDll dll) noexcept {
  switch (dll) {
    case SystemDll::kCrypt32: {
      static const HMODULE module = load(L"crypt32.dll");
      return module;
    }
    case SystemDll::kPowrProf: {
      static const HMODULE module = load(L"powrprof.dll");
      return module;
    }
    case SystemDll::kWtsApi32: {
      static const HMODULE module = load(L"wtsapi32.dll");
      return module;
    }
    case SystemDll::kDwmApi: {
      static const HMODULE module = load(L"dwmapi.dll");
      return module;
    }
    case SystemDll::kOleAcc: {
      static const HMODULE module = load(L"oleacc.dll");
      return module;
    }
  }
  return nullptr;
}

}  // namespace tessaly
