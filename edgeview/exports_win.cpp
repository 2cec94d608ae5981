// The seven exports. None lets an exception out; failures leave wrappers empty.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "edgeview/completion_win.h"
#include "edgeview/edgeview.h"
#include "edgeview/objects_win.h"
#include "edgeview/runtime_locator_win.h"
#include "edgeview/runtime_rules.h"

namespace edgeview {
namespace {

constexpr wchar_t kUserDataFolderVariable[] = L"WEBVIEW2_USER_DATA_FOLDER";

std::string toUtf8(const std::wstring& wide) {
  char* text = toOwnedUtf8(wide.c_str());
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

// The runtime library is never unloaded: objects made by it may be alive
// anywhere in the process, and an updated runtime comes in a new folder.
wv2::CreateEnvironmentFn loadRuntime(const RuntimeLocation& location) {
  static std::map<std::wstring, HMODULE> loaded;
  HMODULE& module = loaded[location.library];
  if (!module) {
    // By its full path; its own dependencies sit beside it, and the rest come
    // from System32, never from the program's folder.
    module = LoadLibraryExW(location.library.c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return nullptr;
  }
  return reinterpret_cast<wv2::CreateEnvironmentFn>(
      reinterpret_cast<void*>(GetProcAddress(module, wv2::kCreateEnvironmentExport)));
}

// The runtime's objects live in a single-threaded apartment on the UI thread.
// The apartment is kept for the life of the process.
bool comReady() {
  static const bool ready = [] {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(hr);  // RPC_E_CHANGED_MODE: the thread is already multi-threaded
  }();
  return ready;
}

int32_t createEnvironment(const edgeview_EnvironmentOptions* options, edgeview_Ref* out) {
  if (!out || runtimeCallbackDepth > 0) return 0;
  noteCreation(S_OK);
  std::vector<std::string> passedOver;
  const auto location = locateRuntime(&passedOver);
  for (std::string& line : passedOver) noteLine(std::move(line));
  if (!location) return 0;
  if (!comReady()) {
    noteCreation(RPC_E_CHANGED_MODE);
    return 0;
  }
  const wv2::CreateEnvironmentFn create = loadRuntime(*location);
  if (!create) {
    const DWORD error = GetLastError();
    noteCreation(error ? HRESULT_FROM_WIN32(error) : E_FAIL);
    return 0;
  }

  // The vendor's loader lets the variable choose the data folder over the
  // program; an administrator or a user may rely on that.
  std::wstring folder = toWide(options ? options->userDataFolder : nullptr);
  if (const DWORD n = GetEnvironmentVariableW(kUserDataFolderVariable, nullptr, 0); n > 1) {
    std::wstring named(n, L'\0');
    named.resize(GetEnvironmentVariableW(kUserDataFolderVariable, named.data(), n));
    if (!named.empty()) {
      noteLine("WEBVIEW2_USER_DATA_FOLDER names the browser's data folder " + toUtf8(named));
      folder = std::move(named);
    }
  }
  wv2::ComRef<wv2::Environment> environment;
  for (int attempt = 1;; ++attempt) {
    EnvironmentCompletion* completion =
        EnvironmentCompletion::make(wv2::kEnvironmentCompletedHandlerId, wv2::kEnvironmentId);
    // No options object: the defaults are what we want.
    const HRESULT started =
        create(1, static_cast<int>(location->kind), folder.empty() ? nullptr : folder.c_str(),
               nullptr, completion->asInterface());
    const bool waited =
        SUCCEEDED(started) && pumpUntil(completion->done, EDGEVIEW_CREATION_TIMEOUT_MS);
    const HRESULT outcome = creationOutcome(started, waited, *completion);
    noteCreation(outcome);
    if (waited) environment = completion->takeResult();
    completion->release();
    noteLine("web view environment, attempt " + std::to_string(attempt) + ": " +
             (environment ? std::string("made") : "failed, " + hresultHex(outcome)));
    if (environment) break;
    const FailedAt where = FAILED(started) ? FailedAt::kCall
                           : !waited       ? FailedAt::kTimeOut
                                           : FailedAt::kCompletion;
    if (!retryCreation(CreationStep::kEnvironment, where, outcome, attempt)) return 0;
  }

  auto* object = new EnvironmentObject(std::move(environment), location->folder);
  out->handle = object->handle();
  out->ops = EnvironmentObject::operations();
  return 1;
}

}  // namespace
}  // namespace edgeview

using namespace edgeview;

extern "C" {

EDGEVIEW_API void EDGEVIEW_CALL edgeview_RegisterClass(const edgeview_Ref* wrapper,
                                                       int32_t classIndex) {
  if (wrapper) registerClassTag(classIndex, wrapper->classTag);
}

EDGEVIEW_API int32_t EDGEVIEW_CALL
edgeview_CreateEnvironment(const edgeview_EnvironmentOptions* options, edgeview_Ref* environment) {
  try {
    return createEnvironment(options, environment);
  } catch (...) {
    return 0;
  }
}

EDGEVIEW_API void EDGEVIEW_CALL edgeview_ObjectRelease(edgeview_Object* handle,
                                                       int32_t classIndex) {
  if (Object* object = Object::find(handle, classIndex)) object->releaseReference();
}

EDGEVIEW_API void EDGEVIEW_CALL edgeview_ObjectAddRef(edgeview_Object* handle, int32_t classIndex) {
  if (Object* object = Object::find(handle, classIndex)) object->addReference();
}

EDGEVIEW_API void EDGEVIEW_CALL edgeview_MemFree(void* text) {
  std::free(text);
}

EDGEVIEW_API char* EDGEVIEW_CALL edgeview_TakeNotes(void) {
  try {
    std::string text;
    for (const std::string& line : takeNotes()) text += line + "\n";
    if (text.empty()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

EDGEVIEW_API int32_t EDGEVIEW_CALL edgeview_LastCreationError(void) {
  return static_cast<int32_t>(lastCreation());
}

EDGEVIEW_API int32_t EDGEVIEW_CALL edgeview_CheckRuntime(void) {
  try {
    return locateRuntime() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
