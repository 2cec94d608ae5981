// The system DLLs loaded at run time from System32: each one the program
// needs is found there, with the functions it calls, once per process.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/system_library_win.h"

namespace tessaly {
namespace {

TEST(SystemLibrary, EveryDllAndFunctionTheProgramCallsIsFoundInSystem32) {
  const struct {
    SystemDll dll;
    const char* function;
  } cases[] = {
      {SystemDll::kCrypt32, "CryptProtectData"},
      {SystemDll::kCrypt32, "CryptUnprotectData"},
      {SystemDll::kPowrProf, "CallNtPowerInformation"},
      {SystemDll::kWtsApi32, "WTSRegisterSessionNotification"},
      {SystemDll::kWtsApi32, "WTSUnRegisterSessionNotification"},
      {SystemDll::kDwmApi, "DwmGetWindowAttribute"},
      {SystemDll::kOleAcc, "CreateStdAccessibleObject"},
      {SystemDll::kOleAcc, "LresultFromObject"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(systemFunction<void()>(c.dll, c.function), nullptr) << c.function;
    EXPECT_EQ(systemModule(c.dll), systemModule(c.dll)) << "loaded once";
  }
  EXPECT_EQ(systemFunction<void()>(SystemDll::kCrypt32, "NoSuchExport"), nullptr);
}

}  // namespace
}  // namespace tessaly
