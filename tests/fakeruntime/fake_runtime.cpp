// A stand-in for the WebView2 runtime library (EmbeddedBrowserWebView.dll),
// for tests only. Installed like the real runtime (a versioned folder named by
// the registry, the library under EBWebView\x64), it is found by the
// component's own discovery.
//
// It answers the COM calls the component makes, paints each web view as a
// magenta child window at its bounds with its address written on it, and
// appends one line per call to fakeruntime.log in the folder named by the
// environment variable FAKE_WEBVIEW2_DIR (beside itself when that is not
// set), e.g.
//   environment 1 created folder=C:\users\root\Temp\EdgeViewCache type=0
//   view 1 created parent=TessalyClockWindow
//   view 1 bounds 0 0 1920 1080
//   view 1 setting AreDevToolsEnabled 0
//   view 1 navigate file:///C:\users\root\Temp\clock.html
//   view 1 script document.documentElement.style.cursor='none'
//   view 1 close
//   view 1 destroyed
//   live environments=1 controllers=1 webviews=1 settings=1 handlers=0
// Calls on a closed view are logged as "view N late <call>". Environments and
// views are numbered from 1, and live objects counted from 0, in each log
// folder.
//
// fakeruntime.cfg in the same folder, lines of key=value, changes its
// behaviour:
//   environment=ok|fail|error|never|slow   fail: the export returns an error;
//                                     error: the completion reports one;
//                                     never: the completion never comes;
//                                     slow: it comes 400 ms later
//   controller=ok|fail|error|never|sync|slow   sync: completes inside the call
//   options=ok|none                   none: no controller options (an older runtime)
//   navigation=ok|fail|error|never    fail: Navigate returns an error;
//                                     error: the navigation completes unsuccessfully;
//                                     never: the completion never comes (the view
//                                     stays at "navigation starting")
//   navigation-views=N,M              the navigation mode holds for these views
//                                     only (by number); the others load
//   newwindow=request                 each navigation also asks for a new window
//                                     (as window.open would), logged as
//                                     "view N new-window refused|opened"
//   download=start                    each navigation also starts a download,
//                                     logged as "view N download cancelled|saved"
#include <windows.h>
#include <eventtoken.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "edgeview/webview2_abi.h"
#include "edgeview/webview2_refusals_abi.h"

namespace fake {
namespace wv2 = edgeview::wv2;

// ---- Its files ----

std::wstring ownFolder() {
  // Looks the module up by the address of this very function, which gives the library itself and
  // not the program that loaded it. The unchanged-refcount flag means there is no module reference
  // to give back.
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ownFolder), &self);
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(self, path, static_cast<DWORD>(std::size(path)));
  std::wstring folder(path);
  // Cuts at the last backslash and drops it as well, so callers add their own separator before a
  // file name.
  return folder.substr(0, folder.find_last_of(L'\\'));
}

// The environment variable is read anew on every call, so a program can switch folders while the
// library stays loaded; followLogFolder depends on that. An unset or empty variable gives 0 and an
// overlong one gives a length of at least the buffer's size, and both cases end in the library's
// own folder.
std::wstring fileFolder() {
  wchar_t folder[MAX_PATH * 4] = {};
  const DWORD n = GetEnvironmentVariableW(L"FAKE_WEBVIEW2_DIR", folder, MAX_PATH * 4);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(folder, n) : ownFolder();
}

std::string utf8(std::wstring_view wide) {
  // The conversion function treats a length of zero as an error, so the empty string is answered
  // here. For the rest, the first call measures and the second fills; the length is passed
  // explicitly, so no terminator is counted in the result.
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

void log(const char* format, ...) {
  char line[8192];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof(line) - 2, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the text would have needed, not what it wrote, so a long line
  // must be capped here. With the cap at 8190 the newline still lands inside the 8192-byte array.
  if (n > static_cast<int>(sizeof(line)) - 2) n = sizeof(line) - 2;
  line[n++] = '\n';
  // Opened, written and closed for each line: append access puts the line at the end whatever else
  // was written meanwhile, the sharing flags let a test read or delete the log while the program
  // runs, and nothing stays open when the folder changes.
  const HANDLE file = CreateFileW((fileFolder() + L"\\fakeruntime.log").c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(file);
}

// Reads the configuration file again on each call, so an edit takes effect at the next question. A
// missing file or a missing key both give "ok", which callers therefore treat as the default. The
// first matching line wins, and only the first 4095 bytes are looked at.
std::string setting(const char* key) {
  const HANDLE file = CreateFileW((fileFolder() + L"\\fakeruntime.cfg").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "ok";
  char buffer[4096] = {};
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer) - 1, &read, nullptr);
  CloseHandle(file);
  const std::string text(buffer, read);
  const std::string prefix = std::string(key) + "=";
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    // The prefix includes the equals sign and must stand at the start of the line, so asking for
    // "navigation" does not pick up a "navigation-views=2" line. For "environment=slow" and the
    // key "environment" the result is "slow".
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    if (end == std::string::npos) break;
    // Moves one character past the line end. With CR LF endings that yields an empty line in
    // between, which matches no key.
    at = end + 1;
  }
  return "ok";
}

// ---- Numbers and live objects ----

struct Counts {
  int environments = 0;
  int controllers = 0;
  int webviews = 0;
  int settings = 0;
  int handlers = 0;  // references we hold to the caller's handler objects
} live;

// Environments and views are numbered, and live objects counted, afresh for
// each log folder: a test sees only what it made itself.
int environmentNumber = 0;
int viewNumber = 0;

// Run at the start of each environment request, before a number is given out, so the first
// environment in a new folder is number 1. While the folder stays the same, the numbers go on
// counting.
void followLogFolder() {
  static std::wstring folder;
  if (fileFolder() == folder) return;
  folder = fileFolder();
  environmentNumber = viewNumber = 0;
  live = {};
}

// Called after environments, views and settings come and go, so the last such line in a log tells
// what was left over. Handlers are counted at that moment: a lone successful environment request
// logs "environments=1 ... handlers=1", because its completion handler is let go only after the
// line is written.
void logLive() {
  log("live environments=%d controllers=%d webviews=%d settings=%d handlers=%d", live.environments,
      live.controllers, live.webviews, live.settings, live.handlers);
}

// Takes a reference on an object of the caller and counts it. Each hold has to be matched by one
// dropHandler, or the "handlers" figure in the log stays up and the caller's object stays alive.
template <typename T>
void holdHandler(T* handler) {
  handler->lpVtbl->AddRef(handler);
  ++live.handlers;
}
template <typename T>
void dropHandler(T* handler) {
  // Counted down before Release, since Release may destroy the handler and run the caller's code;
  // a log line written from there already sees the reference gone.
  --live.handlers;
  handler->lpVtbl->Release(handler);
}

// ---- Later delivery, through the thread's message loop like the runtime's ----

constexpr UINT kRunTask = WM_APP + 1;

// Runs tasks posted by later(). The message's lParam is the only pointer to a heap-allocated
// function, so this procedure owns it and deletes it once it has run.
LRESULT CALLBACK dispatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTask) {
    auto* task = reinterpret_cast<std::function<void()>*>(lParam);
    (*task)();
    delete task;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Declared ahead because later() needs the window and stands before its definition.
HWND dispatcherWindow();

// A completion that keeps the program waiting, as a busy machine's runtime
// does: delivered `milliseconds` from now.
constexpr unsigned kSlowMs = 400;

// Delivers through a thread timer, so the calling thread must pump messages for the task to run.
// The timer callback has to be a plain function without captures, which is why the task is found
// again through a static map keyed by timer id.
void laterBy(unsigned milliseconds, std::function<void()> task) {
  static std::map<UINT_PTR, std::function<void()>*> waiting;
  const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, [](HWND, UINT, UINT_PTR id, DWORD) {
    // A timer goes on firing until it is killed, and the task is due only once.
    KillTimer(nullptr, id);
    const auto found = waiting.find(id);
    if (found == waiting.end()) return;
    std::function<void()>* due = found->second;
    // Taken out of the map before it runs, so a task may itself call laterBy without disturbing
    // the entry in use.
    waiting.erase(found);
    (*due)();
    delete due;
  });
  // Stored after the timer is started, because the id is known only then. The callback cannot come
  // first: it is dispatched from the message loop, which this thread reaches only after returning.
  waiting[id] = new std::function<void()>(std::move(task));
}

// Returns before the task runs; tasks run in the order they were posted. The function travels as a
// raw heap pointer in the message, and dispatcherProc takes it over.
void later(std::function<void()> task) {
  PostMessageW(dispatcherWindow(), kRunTask, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

// Makes a message-only window on first use and keeps it. A window's messages go to the thread that
// created it, so the thread that first gets here is the one on which posted tasks run, and it has
// to have a message loop.
HWND dispatcherWindow() {
  static HWND dispatcher = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &dispatcherProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FakeRuntimeDispatcher";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
  }();
  return dispatcher;
}

// A COM object of ours: the interface first, then a reference count.
template <typename Self>
Self* self(void* iface) {
  // Works because the structs used with it have no virtual functions and keep lpVtbl as their
  // first member, so the interface pointer and the object share one address. Putting a field
  // before lpVtbl or adding a virtual function would break the calls from outside.
  return reinterpret_cast<Self*>(iface);
}

// Stands in slots of many different signatures. That relies on the x64 calling convention, where
// the caller cleans up the arguments, so a function without parameters can be called with some. It
// writes nothing to the log.
HRESULT STDMETHODCALLTYPE notImplemented() {
  return E_NOTIMPL;
}

// Leaves no null entry in a block of unused slots: a call to one of them gets E_NOTIMPL and does
// not jump to address zero.
template <std::size_t N>
void fillNotImplemented(void* (&slots)[N]) {
  for (void*& slot : slots) slot = reinterpret_cast<void*>(&notImplemented);
}

// ---- Settings ----

constexpr const char* kSettingNames[] = {"IsScriptEnabled",
                                         "IsWebMessageEnabled",
                                         "AreDefaultScriptDialogsEnabled",
                                         "IsStatusBarEnabled",
                                         "AreDevToolsEnabled",
                                         "AreDefaultContextMenusEnabled",
                                         "AreHostObjectsAllowed",
                                         "IsZoomControlEnabled",
                                         "IsBuiltInErrorPageEnabled",
                                         "AreBrowserAcceleratorKeysEnabled"};

struct FakeController;

struct FakeSettings {
  const wv2::Settings3Vtbl* lpVtbl;
  ULONG refs;
  FakeController* owner;  // weak
  // Indexed like kSettingNames and like the number in get<I> and put<I>; the three must stay in
  // the same order, or a call would be logged under another setting's name.
  BOOL values[10];

  static FakeSettings* make(FakeController* owner);
  static HRESULT STDMETHODCALLTYPE query(wv2::Settings3* s, REFIID iid, void** out) {
    // The older and the newer identifier get the same pointer, as one method table serves both. As
    // COM demands, the pointer handed out carries its own reference.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kSettingsId) ||
        IsEqualIID(iid, wv2::kSettings3Id)) {
      *out = s;
      ++self<FakeSettings>(s)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::Settings3* s) { return ++self<FakeSettings>(s)->refs; }
  static ULONG STDMETHODCALLTYPE release(wv2::Settings3* s) {
    auto* settings = self<FakeSettings>(s);
    const ULONG left = --settings->refs;
    if (left == 0) {
      // Counted down before logLive, so the line shows the state without this object.
      --live.settings;
      delete settings;
      logLive();
    }
    return left;
  }
  // A method slot carries no index, so each setting needs a function of its own; the template
  // makes one per position in the values array.
  template <int I>
  static HRESULT STDMETHODCALLTYPE get(wv2::Settings3* s, BOOL* value) {
    *value = self<FakeSettings>(s)->values[I];
    return S_OK;
  }
  // Defined further down, because it reads fields of FakeController, which is only declared at
  // this point.
  template <int I>
  static HRESULT STDMETHODCALLTYPE put(wv2::Settings3* s, BOOL value);
  static HRESULT STDMETHODCALLTYPE getUserAgent(wv2::Settings3*, LPWSTR* out) {
    *out = nullptr;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE putUserAgent(wv2::Settings3*, LPCWSTR) { return E_NOTIMPL; }
};

// ---- Navigation arguments ----

struct FakeNavigationArgs {
  // Kept on the heap with a reference count, so a handler that adds a reference may go on reading
  // the result after its Invoke has returned.
  const wv2::NavigationCompletedArgsVtbl* lpVtbl;
  ULONG refs;
  UINT64 id;
  BOOL success;

  static HRESULT STDMETHODCALLTYPE query(wv2::NavigationCompletedArgs* a, REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kNavigationCompletedArgsId)) {
      *out = a;
      ++self<FakeNavigationArgs>(a)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::NavigationCompletedArgs* a) {
    return ++self<FakeNavigationArgs>(a)->refs;
  }
  static ULONG STDMETHODCALLTYPE release(wv2::NavigationCompletedArgs* a) {
    auto* args = self<FakeNavigationArgs>(a);
    const ULONG left = --args->refs;
    if (left == 0) delete args;
    return left;
  }
  static HRESULT STDMETHODCALLTYPE isSuccess(wv2::NavigationCompletedArgs* a, BOOL* success) {
    *success = self<FakeNavigationArgs>(a)->success;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE errorStatus(wv2::NavigationCompletedArgs* a, int* status) {
    *status = self<FakeNavigationArgs>(a)->success ? 0 : 6;  // the runtime's "cannot connect"
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE navigationId(wv2::NavigationCompletedArgs* a, UINT64* id) {
    *id = self<FakeNavigationArgs>(a)->id;
    return S_OK;
  }
  // The entries must stand in the order of the interface's methods, since callers pick them by
  // position.
  static constexpr wv2::NavigationCompletedArgsVtbl kVtbl{&query,     &addRef,      &release,
                                                          &isSuccess, &errorStatus, &navigationId};
};

// ---- Web view ----

struct FakeWebView {
  const wv2::WebViewVtbl* lpVtbl;
  ULONG refs;
  FakeController* owner;  // weak; cleared when the controller goes
  int id;
  // The view owns one reference, given to it when it is made and released with the view;
  // get_Settings adds another for its caller.
  FakeSettings* settings;
  std::wstring source;
  // Kept with their tokens because these handlers can be removed one by one. The two lists below
  // hold no tokens, as the methods that would remove such handlers answer E_NOTIMPL.
  std::vector<std::pair<INT64, wv2::NavigationCompletedHandler*>> navigationHandlers;
  std::vector<wv2::NewWindowRequestedHandler*> newWindowHandlers{};
  std::vector<wv2::DownloadStartingHandler*> downloadHandlers{};
  // One counter for all three kinds of event, so a token is not given out twice by the same view.
  INT64 nextToken = 1;

  static const wv2::WebViewVtbl* vtbl();
  bool closed() const;
  // Reached both when the controller closes and when the view's last reference goes. The lists are
  // emptied each time, so the second pass finds nothing from the first and no reference is given
  // back twice.
  void dropHandlers() {
    for (auto& entry : navigationHandlers) dropHandler(entry.second);
    navigationHandlers.clear();
    for (auto* handler : newWindowHandlers) dropHandler(handler);
    newWindowHandlers.clear();
    for (auto* handler : downloadHandlers) dropHandler(handler);
    downloadHandlers.clear();
  }
  // Asks every registered handler, as the runtime does for window.open or a
  // download; what no handler took up would go ahead.
  void raiseRequests();

  static HRESULT STDMETHODCALLTYPE query(wv2::WebView* w, REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kWebViewId) ||
        IsEqualIID(iid, wv2::kWebView4Id)) {
      *out = w;
      ++self<FakeWebView>(w)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::WebView* w) { return ++self<FakeWebView>(w)->refs; }
  // The view may outlive its controller when the program keeps a reference to it, so its handlers,
  // its settings and the live count are dealt with here and not in the controller.
  static ULONG STDMETHODCALLTYPE release(wv2::WebView* w) {
    auto* view = self<FakeWebView>(w);
    const ULONG left = --view->refs;
    if (left == 0) {
      view->dropHandlers();
      if (view->settings) release(view->settings);
      --live.webviews;
      delete view;
      logLive();
    }
    return left;
  }
  // An overload for the view's own settings pointer; it spares the caller the cast and ends in the
  // counted release that logs.
  static ULONG release(FakeSettings* s) {
    return FakeSettings::release(reinterpret_cast<wv2::Settings3*>(s));
  }
  static HRESULT STDMETHODCALLTYPE getSettings(wv2::WebView* w, wv2::Settings** out) {
    auto* view = self<FakeWebView>(w);
    // A late call is only noted here and still gets the settings object; Navigate and
    // ExecuteScript on a closed view return an error instead.
    if (view->closed()) log("view %d late get_Settings", view->id);
    ++view->settings->refs;
    *out = reinterpret_cast<wv2::Settings*>(view->settings);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getSource(wv2::WebView* w, LPWSTR* out) {
    const std::wstring& source = self<FakeWebView>(w)->source;
    // The caller gets a copy and frees it with CoTaskMemFree, as COM strings require. The extra
    // character is for the terminator, which the copy below includes by running to size() + 1.
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((source.size() + 1) * sizeof(wchar_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::copy(source.c_str(), source.c_str() + source.size() + 1, copy);
    *out = copy;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE navigate(wv2::WebView* w, LPCWSTR uri);
  // The script as given; a handler is not called (the component passes none).
  static HRESULT STDMETHODCALLTYPE executeScript(wv2::WebView* w, LPCWSTR script, void*) {
    auto* view = self<FakeWebView>(w);
    if (view->closed()) {
      log("view %d late ExecuteScript", view->id);
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    if (!script) return E_INVALIDARG;
    // The log is the script's only effect: nothing is run.
    log("view %d script %s", view->id, utf8(script).c_str());
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE navigateToString(wv2::WebView* w, LPCWSTR) {
    log("view %d navigate-to-string", self<FakeWebView>(w)->id);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE addNavigationCompleted(wv2::WebView* w,
                                                          wv2::NavigationCompletedHandler* handler,
                                                          EventRegistrationToken* token) {
    auto* view = self<FakeWebView>(w);
    // Checked before the handler is held, so a refused call leaves no reference behind.
    if (!handler || !token) return E_POINTER;
    holdHandler(handler);
    token->value = view->nextToken++;
    view->navigationHandlers.emplace_back(token->value, handler);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE removeNavigationCompleted(wv2::WebView* w,
                                                             EventRegistrationToken token) {
    auto& handlers = self<FakeWebView>(w)->navigationHandlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->first == token.value) {
        // The pointer is saved first because erase makes the iterator invalid, and the list is
        // already consistent when the handler is released and may run the caller's code. An
        // unknown token changes nothing and still returns S_OK.
        wv2::NavigationCompletedHandler* handler = it->second;
        handlers.erase(it);
        dropHandler(handler);
        break;
      }
    }
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE addNewWindowRequested(wv2::WebView* w,
                                                         wv2::NewWindowRequestedHandler* handler,
                                                         EventRegistrationToken* token) {
    auto* view = self<FakeWebView>(w);
    if (!handler || !token) return E_POINTER;
    holdHandler(handler);
    token->value = view->nextToken++;
    view->newWindowHandlers.push_back(handler);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE addDownloadStarting(wv2::WebView4* w,
                                                       wv2::DownloadStartingHandler* handler,
                                                       EventRegistrationToken* token) {
    auto* view = self<FakeWebView>(w);
    if (!handler || !token) return E_POINTER;
    holdHandler(handler);
    token->value = view->nextToken++;
    view->downloadHandlers.push_back(handler);
    return S_OK;
  }
};

// The request's arguments: only Handled and Cancel are looked at.
struct FakeRequestArgs {
  // Untyped because the same struct serves two interfaces: the new-window and the download
  // arguments each come with their own method table.
  const void* lpVtbl;
  BOOL handled = FALSE;
  BOOL cancel = FALSE;

  template <typename I>
  static HRESULT STDMETHODCALLTYPE query(I*, REFIID, void** out) {
    *out = nullptr;
    // Refuses every interface, IUnknown included, so a handler has to work with the pointer it was
    // passed, and only during the call, as the object lives on the raising function's stack.
    return E_NOINTERFACE;
  }
  template <typename I>
  static ULONG STDMETHODCALLTYPE count(I*) {
    return 1;  // on the stack of the raising call
  }
  template <typename I>
  static HRESULT STDMETHODCALLTYPE putHandled(I* a, BOOL value) {
    self<FakeRequestArgs>(a)->handled = value;
    return S_OK;
  }
  template <typename I>
  static HRESULT STDMETHODCALLTYPE getHandled(I* a, BOOL* value) {
    *value = self<FakeRequestArgs>(a)->handled;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putCancel(wv2::DownloadStartingArgs* a, BOOL value) {
    self<FakeRequestArgs>(a)->cancel = value;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getCancel(wv2::DownloadStartingArgs* a, BOOL* value) {
    *value = self<FakeRequestArgs>(a)->cancel;
    return S_OK;
  }
};

void FakeWebView::raiseRequests() {
  if (setting("newwindow") == "request") {
    static const wv2::NewWindowRequestedArgsVtbl table = [] {
      using I = wv2::NewWindowRequestedArgs;
      // Starts zeroed, so a slot that is not assigned below is null; a handler may call only the
      // methods set here.
      wv2::NewWindowRequestedArgsVtbl t{};
      t.QueryInterface = &FakeRequestArgs::query<I>;
      t.AddRef = t.Release = &FakeRequestArgs::count<I>;
      t.put_Handled = &FakeRequestArgs::putHandled<I>;
      t.get_Handled = &FakeRequestArgs::getHandled<I>;
      return t;
    }();
    FakeRequestArgs args{&table};
    // Goes through a copy, so a handler that registers another one during the call does not
    // invalidate the loop; the newcomer is asked from the next navigation on.
    const auto handlers = newWindowHandlers;
    for (auto* handler : handlers) {
      handler->lpVtbl->Invoke(handler, reinterpret_cast<wv2::WebView*>(this),
                              reinterpret_cast<wv2::NewWindowRequestedArgs*>(&args));
    }
    // One argument object is shared by all handlers, so a single handler setting Handled is enough
    // for "refused". Without any handler the flag stays FALSE and the line says "opened".
    log("view %d new-window %s", id, args.handled ? "refused" : "opened");
  }
  if (setting("download") == "start") {
    static const wv2::DownloadStartingArgsVtbl table = [] {
      using I = wv2::DownloadStartingArgs;
      wv2::DownloadStartingArgsVtbl t{};
      t.QueryInterface = &FakeRequestArgs::query<I>;
      t.AddRef = t.Release = &FakeRequestArgs::count<I>;
      t.get_Cancel = &FakeRequestArgs::getCancel;
      t.put_Cancel = &FakeRequestArgs::putCancel;
      t.put_Handled = &FakeRequestArgs::putHandled<I>;
      t.get_Handled = &FakeRequestArgs::getHandled<I>;
      return t;
    }();
    FakeRequestArgs args{&table};
    const auto handlers = downloadHandlers;
    for (auto* handler : handlers) {
      handler->lpVtbl->Invoke(handler, reinterpret_cast<wv2::WebView*>(this),
                              reinterpret_cast<wv2::DownloadStartingArgs*>(&args));
    }
    // Cancel alone decides the word; a handler that sets only Handled still gets "saved" in the
    // log.
    log("view %d download %s", id, args.cancel ? "cancelled" : "saved");
  }
}

const wv2::WebViewVtbl* FakeWebView::vtbl() {
  // The fourth version's table continues the first: one table serves both.
  struct Tables {
    wv2::WebViewVtbl first;
    void* slots61to72[12];
    void* addFrameCreated;
    void* removeFrameCreated;
    void* addDownloadStarting;
    void* removeDownloadStarting;
  };
  // Stops the build if the gaps are miscounted. Twelve entries cover slots 61 to 72 and the two
  // frame methods take 73 and 74, so the download method must come out at slot 75.
  static_assert(offsetof(Tables, addDownloadStarting) ==
                offsetof(wv2::WebView4Vtbl, add_DownloadStarting));
  static const Tables tables = [] {
    Tables all{};
    wv2::WebViewVtbl& t = all.first;
    t.QueryInterface = &query;
    t.AddRef = &addRef;
    t.Release = &release;
    t.get_Settings = &getSettings;
    t.get_Source = &getSource;
    t.Navigate = &navigate;
    t.NavigateToString = &navigateToString;
    fillNotImplemented(t.navigationEventSlots7to14);
    t.add_NavigationCompleted = &addNavigationCompleted;
    t.remove_NavigationCompleted = &removeNavigationCompleted;
    fillNotImplemented(t.furtherSlots17to60);
    // Slot numbers count from the start of the whole table, so the array's first number is
    // subtracted to get the index. This has to come after the fill above, which would overwrite
    // it.
    t.furtherSlots17to60[wv2::kAddNewWindowRequestedSlot - wv2::kFurtherSlotsStart] =
        reinterpret_cast<void*>(&addNewWindowRequested);
    t.furtherSlots17to60[wv2::kExecuteScriptSlot - wv2::kFurtherSlotsStart] =
        reinterpret_cast<void*>(&executeScript);
    fillNotImplemented(all.slots61to72);
    all.addFrameCreated = all.removeFrameCreated = reinterpret_cast<void*>(&notImplemented);
    all.addDownloadStarting = reinterpret_cast<void*>(&addDownloadStarting);
    all.removeDownloadStarting = reinterpret_cast<void*>(&notImplemented);
    return all;
  }();
  // Typed as the first version's table, but the memory goes on with the later slots; a caller that
  // asked for the fourth version reaches them through the same pointer.
  return &tables.first;
}

// ---- Controller: owns the painted child window ----

constexpr wchar_t kChildClass[] = L"FakeWebView2Child";

struct FakeController {
  const wv2::ControllerVtbl* lpVtbl;
  ULONG refs;
  int id;
  HWND parent;
  HWND child = nullptr;
  // Holds one reference, released with the controller.
  FakeWebView* view;
  bool closed = false;
  BOOL visible = TRUE;
  RECT bounds{};
  wv2::Color background{255, 255, 255, 255};  // the runtime's white
  double scale = 1.0;
  BOOL detectScale = TRUE;

  static const wv2::ControllerVtbl* vtbl();

  void close() {
    if (closed) return;
    // Set before the window is destroyed, so anything that comes back here meanwhile returns at
    // once, and a repeated Close neither logs "close" again nor destroys twice.
    closed = true;
    log("view %d close", id);
    // Destroying the parent window takes the child along, so the handle may already be dead by
    // now.
    if (child && IsWindow(child)) DestroyWindow(child);
    child = nullptr;
    view->dropHandlers();  // the runtime lets go of event handlers at Close
  }

  static HRESULT STDMETHODCALLTYPE query(wv2::Controller* c, REFIID iid, void** out) {
    // One method table answers both: the second interface only adds slots.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kControllerId) ||
        IsEqualIID(iid, wv2::kController2Id) || IsEqualIID(iid, wv2::kController3Id)) {
      *out = c;
      ++self<FakeController>(c)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::Controller* c) {
    return ++self<FakeController>(c)->refs;
  }
  static ULONG STDMETHODCALLTYPE release(wv2::Controller* c) {
    auto* controller = self<FakeController>(c);
    const ULONG left = --controller->refs;
    if (left == 0) {
      // Tells apart a program that released the controller without calling Close. The log then
      // reads "released-open", "close", "destroyed" for that view, where an orderly one lacks the
      // first.
      if (!controller->closed) log("view %d released-open", controller->id);
      controller->close();
      // Cleared before the view is released, as the program may still hold the view; from then on
      // closed() answers true for it, and its late calls are recognised without touching the
      // deleted controller.
      controller->view->owner = nullptr;
      // If this is the view's last reference and the settings' too, the log gets three "live"
      // lines in a row: settings go down first, then webviews, and controllers last, after
      // "destroyed".
      FakeWebView::release(reinterpret_cast<wv2::WebView*>(controller->view));
      log("view %d destroyed", controller->id);
      --live.controllers;
      delete controller;
      logLive();
    }
    return left;
  }
  static HRESULT STDMETHODCALLTYPE getIsVisible(wv2::Controller* c, BOOL* visible) {
    *visible = self<FakeController>(c)->visible;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putIsVisible(wv2::Controller* c, BOOL visible) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late put_IsVisible", controller->id);
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    controller->visible = visible;
    log("view %d visible %d", controller->id, visible ? 1 : 0);
    // Shows the child without activating it, so the program's own window keeps the activation.
    ShowWindow(controller->child, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getBounds(wv2::Controller* c, RECT* bounds) {
    *bounds = self<FakeController>(c)->bounds;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putBounds(wv2::Controller* c, RECT bounds) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late put_Bounds", controller->id);
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    controller->bounds = bounds;
    // Logged as position and size, not as the four edges: a rectangle with edges 10, 20, 110, 70
    // gives "bounds 10 20 100 50".
    log("view %d bounds %ld %ld %ld %ld", controller->id, bounds.left, bounds.top,
        bounds.right - bounds.left, bounds.bottom - bounds.top);
    // Also raises the child above its sibling windows, without taking the activation.
    SetWindowPos(controller->child, HWND_TOP, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOACTIVATE);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getBackground(wv2::Controller2* c, wv2::Color* color) {
    *color = self<FakeController>(c)->background;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putBackground(wv2::Controller2* c, wv2::Color color) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late put_DefaultBackgroundColor", controller->id);
      return S_OK;
    }
    // Only fully transparent or fully opaque colours are accepted; an alpha of 128 is refused and
    // the old colour stays. The colour is stored and logged as alpha, red, green, blue, so A 255,
    // R 16, G 32, B 0 reads "FF102000"; the painting does not use it.
    if (color.A != 0 && color.A != 255) return E_INVALIDARG;
    controller->background = color;
    log("view %d background %02X%02X%02X%02X", controller->id, color.A, color.R, color.G, color.B);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getScale(wv2::Controller3* c, double* scale) {
    *scale = self<FakeController>(c)->scale;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putScale(wv2::Controller3* c, double scale) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late put_RasterizationScale", controller->id);
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // numbers.
    if (!(scale > 0.0)) return E_INVALIDARG;
    controller->scale = scale;
    log("view %d scale %g", controller->id, scale);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getDetectScale(wv2::Controller3* c, BOOL* detect) {
    *detect = self<FakeController>(c)->detectScale;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putDetectScale(wv2::Controller3* c, BOOL detect) {
    auto* controller = self<FakeController>(c);
    controller->detectScale = detect;
    log("view %d detect-scale %d", controller->id, detect ? 1 : 0);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getParentWindow(wv2::Controller* c, HWND* parent) {
    *parent = self<FakeController>(c)->parent;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putParentWindow(wv2::Controller*, HWND) { return E_NOTIMPL; }
  static HRESULT STDMETHODCALLTYPE notifyParentMoved(wv2::Controller* c) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late NotifyParentWindowPositionChanged", controller->id);
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // The position is read from the parent at the time of the call, in screen coordinates, so the
    // log shows where the parent stood when the program gave notice.
    RECT parent{};
    GetWindowRect(controller->parent, &parent);
    log("view %d parent-moved %ld %ld", controller->id, parent.left, parent.top);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE closeCall(wv2::Controller* c) {
    auto* controller = self<FakeController>(c);
    // A second Close is noted and still succeeds; close() then returns without doing anything.
    if (controller->closed) log("view %d late Close", controller->id);
    controller->close();
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getCoreWebView2(wv2::Controller* c, wv2::WebView** out) {
    auto* controller = self<FakeController>(c);
    if (controller->closed) {
      log("view %d late get_CoreWebView2", controller->id);
      *out = nullptr;
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // The reference belongs to the caller and comes on top of the controller's own.
    ++controller->view->refs;
    *out = reinterpret_cast<wv2::WebView*>(controller->view);
    return S_OK;
  }
};

// The first interface's table followed by the second one's two slots and the
// third one's eight.
struct FakeControllerTable {
  wv2::ControllerVtbl first;
  decltype(wv2::Controller2Vtbl::get_DefaultBackgroundColor) getBackground;
  decltype(wv2::Controller2Vtbl::put_DefaultBackgroundColor) putBackground;
  decltype(wv2::Controller3Vtbl::get_RasterizationScale) getScale;
  decltype(wv2::Controller3Vtbl::put_RasterizationScale) putScale;
  decltype(wv2::Controller3Vtbl::get_ShouldDetectMonitorScaleChanges) getDetectScale;
  decltype(wv2::Controller3Vtbl::put_ShouldDetectMonitorScaleChanges) putDetectScale;
  void* scaleEventAndBoundsMode[4];
};
// These checks compare the hand-built table with the declared interfaces at compile time. Callers
// find methods by offset, so a slot too many or too few would send a call to the wrong function.
static_assert(offsetof(FakeControllerTable, putBackground) ==
              offsetof(wv2::Controller2Vtbl, put_DefaultBackgroundColor));
static_assert(offsetof(FakeControllerTable, putScale) ==
              offsetof(wv2::Controller3Vtbl, put_RasterizationScale));
static_assert(offsetof(FakeControllerTable, putDetectScale) ==
              offsetof(wv2::Controller3Vtbl, put_ShouldDetectMonitorScaleChanges));

const wv2::ControllerVtbl* FakeController::vtbl() {
  static const FakeControllerTable table = [] {
    FakeControllerTable all{};
    all.getBackground = &getBackground;
    all.putBackground = &putBackground;
    all.getScale = &getScale;
    all.putScale = &putScale;
    all.getDetectScale = &getDetectScale;
    all.putDetectScale = &putDetectScale;
    // Has to be filled too: the third interface is answered by query, so its remaining slots can
    // be reached.
    fillNotImplemented(all.scaleEventAndBoundsMode);
    wv2::ControllerVtbl& t = all.first;
    t.QueryInterface = &query;
    t.AddRef = &addRef;
    t.Release = &release;
    t.get_IsVisible = &getIsVisible;
    t.put_IsVisible = &putIsVisible;
    t.get_Bounds = &getBounds;
    t.put_Bounds = &putBounds;
    fillNotImplemented(t.zoomAndFocusSlots7to20);
    t.get_ParentWindow = &getParentWindow;
    t.put_ParentWindow = &putParentWindow;
    t.NotifyParentWindowPositionChanged = &notifyParentMoved;
    t.Close = &closeCall;
    t.get_CoreWebView2 = &getCoreWebView2;
    return all;
  }();
  return &table.first;
}

bool FakeWebView::closed() const {
  // A view whose controller is gone counts as closed, which lets the view's methods ask one
  // question for both cases.
  return !owner || owner->closed;
}

template <int I>
HRESULT STDMETHODCALLTYPE FakeSettings::put(wv2::Settings3* s, BOOL value) {
  auto* settings = self<FakeSettings>(s);
  const int view = settings->owner ? settings->owner->id : 0;
  if (settings->owner && settings->owner->closed)
    log("view %d late put_%s", view, kSettingNames[I]);
  // The value is stored and logged even on a closed view. Index 4 with FALSE then gives two lines,
  // "late put_AreDevToolsEnabled" and "setting AreDevToolsEnabled 0".
  settings->values[I] = value;
  log("view %d setting %s %d", view, kSettingNames[I], value ? 1 : 0);
  return S_OK;
}

FakeSettings* FakeSettings::make(FakeController* owner) {
  // Position matters: the user-agent pair sits between settings 8 and 9, because setting 9 belongs
  // to a later version of the interface whose slots come after them.
  static constexpr wv2::Settings3Vtbl kVtbl{
      &query,  &addRef, &release, &get<0>,       &put<0>,       &get<1>, &put<1>, &get<2>, &put<2>,
      &get<3>, &put<3>, &get<4>,  &put<4>,       &get<5>,       &put<5>, &get<6>, &put<6>, &get<7>,
      &put<7>, &get<8>, &put<8>,  &getUserAgent, &putUserAgent, &get<9>, &put<9>};
  ++live.settings;
  // All ten settings start as TRUE, and the single reference goes to the view being made.
  return new FakeSettings{
      &kVtbl, 1, owner, {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE}};
}

// The "navigation" setting where "navigation-views" names this view or names
// none; "ok" elsewhere.
std::string navigationModeOf(int view) {
  const std::string views = setting("navigation-views");
  // "ok" is what setting() returns for a missing key, so here it means that no views were named
  // and the mode holds for all of them.
  if (views != "ok") {
    bool named = false;
    std::size_t at = 0;
    while (!named && at <= views.size()) {
      // The last number has no comma after it, so its end is the end of the text. For "1,3" and
      // view 3, the first round reads "1" up to position 1, the second reads "3" from position 2
      // to 3 and matches.
      const std::size_t comma = std::min(views.find(',', at), views.size());
      // Text that is no number reads as 0, which matches no view, since they are numbered from 1.
      named = std::atoi(views.substr(at, comma - at).c_str()) == view;
      at = comma + 1;
    }
    if (!named) return "ok";
  }
  return setting("navigation");
}

HRESULT STDMETHODCALLTYPE FakeWebView::navigate(wv2::WebView* w, LPCWSTR uri) {
  auto* view = self<FakeWebView>(w);
  if (view->closed()) {
    log("view %d late Navigate", view->id);
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  if (!uri) return E_INVALIDARG;
  const std::string mode = navigationModeOf(view->id);
  // Left before the source is stored, so get_Source goes on giving the previous address, and no
  // request is raised and no completion follows.
  if (mode == "fail") {
    log("view %d navigate-failed %s", view->id, utf8(uri).c_str());
    return E_FAIL;
  }
  view->source = uri;
  log("view %d navigate %s", view->id, utf8(uri).c_str());
  // The address is part of what the child paints, so it has to be drawn again.
  if (view->owner->child) InvalidateRect(view->owner->child, nullptr, TRUE);
  // Runs inside the Navigate call, before any completion is queued, and also when the mode is
  // "never".
  view->raiseRequests();
  if (mode == "never") return S_OK;
  // NavigationCompleted comes later, from the loop.
  ++view->refs;
  // The reference taken just above keeps the view alive until the task has run, even if the
  // program lets go of it first; the release at the end gives it back. Handlers are read when the
  // task runs, so one removed meanwhile is not called, and after Close the completion is logged
  // but reaches nobody.
  later([view, success = mode != "error"] {
    const auto handlers = view->navigationHandlers;
    // A handler may remove itself or close the view while it is being called, which drops the
    // list's reference. These extra ones keep the copied pointers valid until their turn is over.
    for (auto& entry : handlers) holdHandler(entry.second);
    static UINT64 nextId = 1;
    // Starts with our one reference, given back after the loop; a handler that wants the arguments
    // for longer adds its own.
    auto* args = new FakeNavigationArgs{&FakeNavigationArgs::kVtbl, 1, nextId++, success};
    log("view %d navigation-completed success=%d", view->id, success ? 1 : 0);
    for (auto& entry : handlers) {
      entry.second->lpVtbl->Invoke(entry.second, reinterpret_cast<wv2::WebView*>(view),
                                   reinterpret_cast<wv2::NavigationCompletedArgs*>(args));
      dropHandler(entry.second);
    }
    FakeNavigationArgs::release(reinterpret_cast<wv2::NavigationCompletedArgs*>(args));
    release(reinterpret_cast<wv2::WebView*>(view));
  });
  return S_OK;
}

LRESULT CALLBACK childProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT area;
    GetClientRect(window, &area);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &area, magenta);
    DeleteObject(magenta);
    // Null until makeController has stored the pointer, in which case only the colour is painted.
    // The pointer does not outlive its controller, because close() destroys the window before the
    // controller is deleted.
    auto* controller = reinterpret_cast<FakeController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (controller && !controller->closed) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      std::wstring text =
          L"fake web view " + std::to_wstring(controller->id) + L"\n" + controller->view->source;
      // Leaves a margin of 8 pixels on each side: in a 400 x 300 child the text wraps within 384 x
      // 284.
      InflateRect(&area, -8, -8);
      DrawTextW(dc, text.c_str(), -1, &area, DT_LEFT | DT_TOP | DT_WORDBREAK);
    }
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

FakeController* makeController(HWND parent) {
  // The static initialiser registers the window class once, however many views are made.
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &childProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassW(&wc);
  }();
  (void)atom;
  // Made with a null view first, because the view and its settings need the controller's address
  // and number. The controller starts with one reference, which belongs to whoever called
  // makeController.
  auto* controller =
      new FakeController{FakeController::vtbl(), 1, ++viewNumber, parent, nullptr, nullptr};
  controller->view = new FakeWebView{
      FakeWebView::vtbl(), 1, controller, controller->id, FakeSettings::make(controller), {}, {}};
  ++live.controllers;
  ++live.webviews;
  wchar_t className[128] = {};
  GetClassNameW(parent, className, 128);
  log("view %d created parent=%s", controller->id, utf8(className).c_str());
  // Created without any size, so nothing is to be seen until the program sets the bounds.
  controller->child =
      CreateWindowExW(0, kChildClass, L"fake web view", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                      0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(controller->child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
  // Puts the new child in front of its siblings and changes neither place nor size nor activation.
  SetWindowPos(controller->child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  logLive();
  return controller;
}

// ---- Controller options: only the profile name is kept ----

struct FakeControllerOptions {
  const wv2::ControllerOptionsVtbl* lpVtbl;
  ULONG refs;
  std::wstring profileName;

  static HRESULT STDMETHODCALLTYPE query(wv2::ControllerOptions* o, REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kControllerOptionsId)) {
      *out = o;
      ++self<FakeControllerOptions>(o)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::ControllerOptions* o) {
    return ++self<FakeControllerOptions>(o)->refs;
  }
  static ULONG STDMETHODCALLTYPE release(wv2::ControllerOptions* o) {
    auto* options = self<FakeControllerOptions>(o);
    const ULONG left = --options->refs;
    if (left == 0) delete options;
    return left;
  }
  static HRESULT STDMETHODCALLTYPE getProfileName(wv2::ControllerOptions* o, LPWSTR* out) {
    const std::wstring& name = self<FakeControllerOptions>(o)->profileName;
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((name.size() + 1) * sizeof(wchar_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::copy(name.c_str(), name.c_str() + name.size() + 1, copy);
    *out = copy;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putProfileName(wv2::ControllerOptions* o, LPCWSTR name) {
    // A null name is kept as an empty one, since a wide string cannot be built from a null
    // pointer.
    self<FakeControllerOptions>(o)->profileName = name ? name : L"";
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE getPrivate(wv2::ControllerOptions*, BOOL* out) {
    *out = FALSE;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE putPrivate(wv2::ControllerOptions*, BOOL) { return E_NOTIMPL; }
};

const wv2::ControllerOptionsVtbl kControllerOptionsVtbl{
    &FakeControllerOptions::query,          &FakeControllerOptions::addRef,
    &FakeControllerOptions::release,        &FakeControllerOptions::getProfileName,
    &FakeControllerOptions::putProfileName, &FakeControllerOptions::getPrivate,
    &FakeControllerOptions::putPrivate};

// ---- Environment ----

struct FakeEnvironment {
  const wv2::EnvironmentVtbl* lpVtbl;
  ULONG refs;
  int id;
  // Completion handlers taken under "controller=never". They stay referenced, as in a call still
  // under way, and are let go when the environment is destroyed.
  std::vector<wv2::ControllerCompletedHandler*> neverAnswered;

  static HRESULT STDMETHODCALLTYPE query(wv2::Environment* e, REFIID iid, void** out) {
    // An older runtime has no controller options: "options=none" in the settings.
    const bool withOptions = setting("options") != "none";
    // The tenth interface is offered only with options available, and the setting is read at each
    // query. Without it a program gets E_NOINTERFACE and has to fall back to the plain way of
    // creating a controller.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kEnvironmentId) ||
        (withOptions && IsEqualIID(iid, wv2::kEnvironment10Id))) {
      *out = e;
      ++self<FakeEnvironment>(e)->refs;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRef(wv2::Environment* e) {
    return ++self<FakeEnvironment>(e)->refs;
  }
  static ULONG STDMETHODCALLTYPE release(wv2::Environment* e) {
    auto* environment = self<FakeEnvironment>(e);
    const ULONG left = --environment->refs;
    if (left == 0) {
      for (auto* handler : environment->neverAnswered) dropHandler(handler);
      log("environment %d destroyed", environment->id);
      --live.environments;
      delete environment;
      logLive();
    }
    return left;
  }
  static HRESULT STDMETHODCALLTYPE createController(wv2::Environment* e, HWND parent,
                                                    wv2::ControllerCompletedHandler* handler) {
    auto* environment = self<FakeEnvironment>(e);
    if (!handler) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    const std::string mode = setting("controller");
    log("environment %d create-controller mode=%s", environment->id, mode.c_str());
    // Returns before the handler is held, so the caller sees only the error code and no
    // completion.
    if (mode == "fail") return E_FAIL;
    holdHandler(handler);
    if (mode == "never") {
      environment->neverAnswered.push_back(handler);
      return S_OK;
    }
    // Captures the handler and the parent by value and not the environment, so the program may
    // release the environment while the completion is still waiting.
    auto complete = [handler, parent, error = mode == "error"] {
      // The parent is checked a second time, as it may have been destroyed between the request and
      // a delayed completion. The handler then gets E_ABORT, or E_FAIL in "error" mode, and no
      // controller.
      if (error || !IsWindow(parent)) {
        handler->lpVtbl->Invoke(handler, error ? E_FAIL : E_ABORT, nullptr);
      } else {
        FakeController* controller = makeController(parent);
        handler->lpVtbl->Invoke(handler, S_OK, reinterpret_cast<wv2::Controller*>(controller));
        // Gives up the creation reference. Only a handler that added its own keeps the controller;
        // otherwise it is closed and destroyed right here.
        FakeController::release(reinterpret_cast<wv2::Controller*>(controller));
      }
      dropHandler(handler);
    };
    if (mode == "sync") {
      // The handler is invoked before the creating call has returned, which tries out a program
      // that expects its completion only later.
      complete();
    } else if (mode == "slow") {
      laterBy(kSlowMs, complete);
    } else {
      later(complete);
    }
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE createOptions(wv2::Environment10*,
                                                 wv2::ControllerOptions** out) {
    if (!out) return E_POINTER;
    *out = reinterpret_cast<wv2::ControllerOptions*>(
        new FakeControllerOptions{&kControllerOptionsVtbl, 1, {}});
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE
  createControllerWithOptions(wv2::Environment10* e, HWND parent, wv2::ControllerOptions* options,
                              wv2::ControllerCompletedHandler* handler) {
    auto* environment = self<FakeEnvironment>(e);
    // Logs the profile and then hands over to the plain method, so the controller modes work alike
    // on both ways and the log gains one line ahead of "create-controller". The options are read
    // directly, so they must be an object made by createOptions.
    log("environment %d controller-profile=%s", environment->id,
        options ? utf8(self<FakeControllerOptions>(options)->profileName).c_str() : "(none)");
    return createController(reinterpret_cast<wv2::Environment*>(e), parent, handler);
  }
  static HRESULT STDMETHODCALLTYPE browserVersion(wv2::Environment*, LPWSTR* out) {
    std::wstring folder = ownFolder();  // <version>\EBWebView\x64
    for (int i = 0; i < 2; ++i) folder.resize(folder.find_last_of(L'\\'));
    const std::wstring version = folder.substr(folder.find_last_of(L'\\') + 1);
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((version.size() + 1) * sizeof(wchar_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::copy(version.c_str(), version.c_str() + version.size() + 1, copy);
    *out = copy;
    return S_OK;
  }
};

// The first interface's table, then the slots up to the tenth one's.
struct FakeEnvironmentTable {
  wv2::EnvironmentVtbl first;
  // The first interface fills slots 0 to 7, so these twelve bring the next method to slot 20,
  // where the tenth interface begins its own.
  void* slots8to19[12];
  decltype(wv2::Environment10Vtbl::CreateCoreWebView2ControllerOptions) createOptions;
  decltype(wv2::Environment10Vtbl::CreateCoreWebView2ControllerWithOptions) createWithOptions;
  void* compositionWithOptions;
};
static_assert(offsetof(FakeEnvironmentTable, createWithOptions) ==
              offsetof(wv2::Environment10Vtbl, CreateCoreWebView2ControllerWithOptions));

const FakeEnvironmentTable kEnvironmentTable = [] {
  FakeEnvironmentTable t{
      {&FakeEnvironment::query, &FakeEnvironment::addRef, &FakeEnvironment::release,
       &FakeEnvironment::createController, reinterpret_cast<void*>(&notImplemented),
       &FakeEnvironment::browserVersion, reinterpret_cast<void*>(&notImplemented),
       reinterpret_cast<void*>(&notImplemented)},
      {},
      &FakeEnvironment::createOptions,
      &FakeEnvironment::createControllerWithOptions,
      reinterpret_cast<void*>(&notImplemented)};
  // The initialiser above leaves these slots null, so they are filled before the table is used.
  for (void*& slot : t.slots8to19) slot = reinterpret_cast<void*>(&notImplemented);
  return t;
}();
const wv2::EnvironmentVtbl& kEnvironmentVtbl = kEnvironmentTable.first;

HRESULT createEnvironment(int unknown, int runtimeType, PCWSTR userDataFolder,
                          wv2::EnvironmentCompletedHandler* handler) {
  // Comes first, because a change of folder resets the number taken just below.
  followLogFolder();
  const std::string mode = setting("environment");
  const int id = ++environmentNumber;
  log("environment %d requested folder=%s type=%d unknown=%d mode=%s", id,
      userDataFolder ? utf8(userDataFolder).c_str() : "(null)", runtimeType, unknown & 0xff,
      mode.c_str());
  wchar_t background[32] = {};
  // The call returns 0 for an unset or empty variable and at least the buffer's size for one that
  // does not fit; the log shows "(unset)" in all these cases.
  const DWORD backgroundLength =
      GetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", background, 32);
  log("environment %d background-variable=%s", id,
      backgroundLength > 0 && backgroundLength < 32 ? utf8(background).c_str() : "(unset)");
  // The request has been logged by now, so a call without a handler, or one that is to fail, still
  // leaves its trace and uses up a number.
  if (!handler) return E_POINTER;
  if (mode == "fail") return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  holdHandler(handler);
  if (mode == "never") return S_OK;  // the handler is held for good
  if (mode == "error") {
    later([handler] {
      handler->lpVtbl->Invoke(handler, E_FAIL, nullptr);
      dropHandler(handler);
    });
    return S_OK;
  }
  // The runtime makes the folder; a test looks at its name.
  if (userDataFolder) CreateDirectoryW(userDataFolder, nullptr);
  // Picks the way of delivery once, so the task below is the same for both; either way it runs
  // from the message loop, after this function has returned.
  const auto deliver = [slow = mode == "slow"](std::function<void()> task) {
    if (slow) {
      laterBy(kSlowMs, std::move(task));
    } else {
      later(std::move(task));
    }
  };
  deliver([handler, id] {
    auto* environment = new FakeEnvironment{&kEnvironmentVtbl, 1, id, {}};
    ++live.environments;
    log("environment %d created", id);
    logLive();
    handler->lpVtbl->Invoke(handler, S_OK, reinterpret_cast<wv2::Environment*>(environment));
    // Gives up the creation reference after the handler has had its chance to add one. If it did
    // not, the environment is destroyed here, and the log shows that at once.
    FakeEnvironment::release(reinterpret_cast<wv2::Environment*>(environment));
    dropHandler(handler);
  });
  return S_OK;
}

}  // namespace fake

extern "C" {

__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    int unknown, int runtimeType, PCWSTR userDataFolder, IUnknown* /*options*/,
    edgeview::wv2::EnvironmentCompletedHandler* handler) {
  return fake::createEnvironment(unknown, runtimeType, userDataFolder, handler);
}

__declspec(dllexport) HRESULT STDMETHODCALLTYPE DllCanUnloadNow() {
  // Asks COM to keep the library loaded: window procedures, timers and queued tasks point into its
  // code and would be left hanging if it were unloaded.
  return S_FALSE;
}

}  // extern "C"
