/*
 * Forwards calls to the component's exports through function pointers. A wrapper's static local
 * takes its address at the first call: the request goes through one shared library object, which
 * loads the module if needed and looks the name up. Later calls use the stored pointer directly. A
 * failed load or lookup ends the process, which is why no wrapper tests its pointer.
 */
#include "clock/component_library_win.h"

#include "app/paths_win.h"
#include "base/log_win.h"
#include "base/message_box_win.h"
#include "base/text_win.h"

namespace tessaly {

std::wstring besideProgram(const std::wstring& fileName) {
  if (fileName.find_first_of(L"\\/") != std::wstring::npos) return fileName;
  return widen(runDirectory()) + L"\\" + fileName;
}

void* ComponentLibrary::resolve(const char* exportName) {
  if (!module_) {
    module_ = LoadLibraryW(besideProgram(fileName_).c_str());
    if (!module_) endForMissingComponent(fileName_, exportName, false);
  }
  void* address = reinterpret_cast<void*>(GetProcAddress(module_, exportName));
  if (!address) endForMissingComponent(fileName_, exportName, true);
  return address;
}

void endForMissingComponent(std::wstring_view fileName, std::string_view exportName,
                            bool libraryLoaded) {
  const std::wstring name(exportName.begin(), exportName.end());  // export names are ASCII
  const std::wstring file(fileName);
  const std::wstring text =
      libraryLoaded ? L"组件 " + file + L" 中没有 " + name + L"。\r\n程序将退出。"
                    : L"找不到组件 " + file + L"，无法调用 " + name + L"。\r\n程序将退出。";
  // Topmost: a later failure (an export missing) comes while the clock
  // windows are up in the topmost band.
  showTopmostMessage(text.c_str(), L"错误", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  // Reached once the message box returns. resolve relies on not coming back from here, since it
  // would otherwise hand out a null address.
  ExitProcess(1);
}

namespace component {
namespace {

ComponentLibrary& library() {
  // Built at the first call and shared by the wrappers, so that the module is loaded through one
  // object.
  static ComponentLibrary edgeview(kFileName);
  return edgeview;
}

template <typename Function>
Function exported(const char* name) {
  // The cast checks nothing: the type named by the caller must match the export's real signature
  // and calling convention.
  return reinterpret_cast<Function>(library().resolve(name));
}

}  // namespace

void registerClass(const edgeview_Ref& wrapper, int classIndex) {
  static const auto f = exported<edgeview_RegisterClassFn>("edgeview_RegisterClass");
  f(&wrapper, classIndex);
}

void createEnvironment(const edgeview_EnvironmentOptions& options, edgeview_Ref& environment) {
  static const auto f = exported<edgeview_CreateEnvironmentFn>("edgeview_CreateEnvironment");
  f(&options, &environment);
}

void objectRelease(edgeview_Object* handle, int classIndex) {
  static const auto f = exported<edgeview_ObjectReleaseFn>("edgeview_ObjectRelease");
  f(handle, classIndex);
}

void objectAddRef(edgeview_Object* handle, int classIndex) {
  static const auto f = exported<edgeview_ObjectAddRefFn>("edgeview_ObjectAddRef");
  f(handle, classIndex);
}

void memFree(void* text) {
  static const auto f = exported<edgeview_MemFreeFn>("edgeview_MemFree");
  f(text);
}

long lastCreationError() {
  static const auto f = exported<edgeview_LastCreationErrorFn>("edgeview_LastCreationError");
  return f();
}

void logNotes() {
  static const auto f = exported<edgeview_TakeNotesFn>("edgeview_TakeNotes");
  char* text = f();
  if (!text) return;
  const std::string notes(text);
  // The text goes back to the component that returned it; the copy above keeps the lines usable
  // afterwards.
  memFree(text);
  std::size_t at = 0;
  while (at < notes.size()) {
    const std::size_t end = notes.find('\n', at);
    // Two lines parted by a newline give two entries. A closing newline adds none, since `at` then
    // equals the size; an empty line in between is passed on as an empty entry.
    logLine(std::string_view(notes).substr(at, end == std::string::npos ? end : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
}

bool checkRuntime() {
  static const auto f = exported<edgeview_CheckRuntimeFn>("edgeview_CheckRuntime");
  return f() != 0;
}

}  // namespace component
}  // namespace tessaly
