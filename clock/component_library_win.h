// The web view component, edgeview.dll, reached through its seven exports. The
// library is loaded by its full path beside the executable at the first call of
// any export, and each export is looked up at its own first call. A missing
// library or export ends the process with a message that names both.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "edgeview/edgeview.h"

namespace tessaly {

class ComponentLibrary {
 public:
  explicit ComponentLibrary(std::wstring fileName) : fileName_(std::move(fileName)) {}
  ComponentLibrary(const ComponentLibrary&) = delete;
  ComponentLibrary& operator=(const ComponentLibrary&) = delete;

  // The export's address. Does not return when the library or the export is
  // missing.
  void* resolve(const char* exportName);

 private:
  std::wstring fileName_;
  // Never freed: the component's objects live as long as the process.
  HMODULE module_ = nullptr;
};

// A bare file name as the full path beside the executable, so that no search
// order can put another file of that name in its place; a path stays as it is.
std::wstring besideProgram(const std::wstring& fileName);

// Shows the error and ends the process with exit code 1.
[[noreturn]] void endForMissingComponent(std::wstring_view fileName, std::string_view exportName,
                                         bool libraryLoaded);

// The exports of edgeview.dll.
namespace component {
inline constexpr wchar_t kFileName[] = L"edgeview.dll";

void registerClass(const edgeview_Ref& wrapper, int classIndex);
void createEnvironment(const edgeview_EnvironmentOptions& options, edgeview_Ref& environment);
void objectRelease(edgeview_Object* handle, int classIndex);
void objectAddRef(edgeview_Object* handle, int classIndex);
void memFree(void* text);
bool checkRuntime();
// The HRESULT the last environment or web view creation failed with; 0 when it
// succeeded or found no runtime.
long lastCreationError();
// Writes to the log what the component noted since the last call: folders it
// passed over and why, and each creation attempt with its result.
void logNotes();
}  // namespace component

}  // namespace tessaly
