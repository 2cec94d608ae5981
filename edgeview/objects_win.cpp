/*
 * Implements the reference-counted objects behind the C handles and the operation tables through
 * which callers reach them. A handle is the object's own address, and the operations that work on
 * an object first look it up in a set of live objects, so a stale handle yields 0 or NULL. An
 * environment creates a web view by starting the runtime's asynchronous call, pumping messages
 * until it completes and wrapping the resulting controller in a new object. That object registers
 * a navigation sink with the runtime, and the sink passes events back through the object to the
 * caller's handler. Closing a view cuts the sink off first and then shuts the controller; the
 * object itself stays until its last reference is released. The live set and the class tags have
 * no lock, so all of this must stay on the UI thread.
 */
#include "edgeview/objects_win.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "edgeview/completion_win.h"
#include "edgeview/refusals_win.h"
#include "edgeview/runtime_locator_win.h"
#include "edgeview/runtime_rules.h"

namespace edgeview {

namespace {

// Constructors add to this set, destructors remove from it and find() consults it. As a
// function-local static it is built on first use, whatever the order in which other globals are
// initialized.
std::unordered_set<Object*>& liveObjects() {
  static std::unordered_set<Object*> live;
  return live;
}

// Indexed by class; an entry is null until registerClassTag sets it, and borrowedRef() then copies
// it into wrappers passed to handlers.
std::array<const void*, EDGEVIEW_CLASS_COUNT> classTags{};

// Erases the signature so that different operations fit in one table. The caller must cast the
// entry back to the operation's real type before calling it.
template <typename Function>
edgeview_Op asOp(Function* f) {
  return reinterpret_cast<edgeview_Op>(f);
}

// One function without parameters can fill any reserved slot because the 64-bit Windows convention
// has the caller clean up the arguments, whatever it passed.
int32_t EDGEVIEW_OP reservedOperation() noexcept {
  return 0;
}

}  // namespace

// ---- Object ----

Object::Object(int classIndex) : classIndex_(classIndex) {
  // From here on find() accepts this address, even while the derived constructor is still running.
  liveObjects().insert(this);
}

Object::~Object() {
  liveObjects().erase(this);
}

void Object::releaseReference() {
  // The object may be gone when this returns, so callers must not touch it afterwards. Code that
  // still needs it across a foreign call takes a Hold first.
  if (--references_ == 0) delete this;
}

// Turns a caller's handle back into an object, or null when it is not live or belongs to another
// class. The class check is what makes the static_cast in the operations valid: a web view handle
// passed to an environment operation ends here as null.
Object* Object::find(edgeview_Object* handle, int classIndex) {
  if (!handle) return nullptr;
  Object* object = reinterpret_cast<Object*>(handle);
  // Look the pointer up before touching it: a stale or foreign handle must
  // not be dereferenced.
  if (liveObjects().count(object) == 0 || object->classIndex_ != classIndex) return nullptr;
  return object;
}

// An index outside 0 to 15 is dropped without a report; registering a class again replaces its
// tag. The tag is only stored and handed back, never dereferenced here.
void registerClassTag(int classIndex, const void* tag) {
  if (classIndex >= 0 && classIndex < EDGEVIEW_CLASS_COUNT) classTags[classIndex] = tag;
}

const void* classTag(int classIndex) {
  return classIndex >= 0 && classIndex < EDGEVIEW_CLASS_COUNT ? classTags[classIndex] : nullptr;
}

// ---- Texts ----

std::wstring toWide(const char* utf8) {
  if (!utf8 || !*utf8) return {};
  // A length of -1 makes the count include the terminating zero: "abc" gives n = 4, the buffer
  // gets 4 units and the final resize leaves 3. With n = 1 there is only the terminator, and 0
  // means that the conversion failed; both give an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

char* toOwnedUtf8(const wchar_t* wide) {
  if (!wide) return nullptr;
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return nullptr;
  // Must come from malloc, because callers give the text back through edgeview_MemFree, which
  // calls free. n already counts the terminator, so an empty input still gives a one-byte text
  // rather than NULL.
  char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(n)));
  if (text) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, n, nullptr, nullptr);
  return text;
}

// ---- Navigation events ----

// Registered with the runtime for each web view; forwards to the web view's
// handler while the web view is open. The runtime holds it until Close, and
// may add and release references from threads of its own: the count is
// atomic. Invoke comes on the UI thread.
class NavigationSink {
 public:
  // The sink starts with one reference, which belongs to the maker and is given back with
  // release(). The runtime adds its own when the sink is registered.
  static NavigationSink* make(WebViewObject* owner) { return new NavigationSink(owner); }
  wv2::NavigationCompletedHandler* asInterface() { return &iface_; }
  // After this, an event that still arrives finds no owner and is dropped. It has to happen before
  // the web view object goes away, since owner_ does not keep that object alive.
  void detach() { owner_ = nullptr; }
  void release() { releaseOf(&iface_); }

 private:
  explicit NavigationSink(WebViewObject* owner) : owner_(owner) {}
  // The runtime knows only the address of iface_, so the offset of that member is subtracted to
  // get back to the enclosing sink.
  static NavigationSink* of(wv2::NavigationCompletedHandler* self) {
    return reinterpret_cast<NavigationSink*>(reinterpret_cast<char*>(self) -
                                             offsetof(NavigationSink, iface_));
  }

  static HRESULT STDMETHODCALLTYPE queryInterface(wv2::NavigationCompletedHandler* self, REFIID iid,
                                                  void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::kNavigationCompletedHandlerId)) {
      *out = self;
      // Success hands out a new reference, as COM requires. Relaxed order is enough for an
      // increment, because the asker already holds a reference that keeps the sink alive.
      of(self)->references_.fetch_add(1, std::memory_order_relaxed);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRefOf(wv2::NavigationCompletedHandler* self) {
    return of(self)->references_.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  static ULONG STDMETHODCALLTYPE releaseOf(wv2::NavigationCompletedHandler* self) {
    NavigationSink* sink = of(self);
    // fetch_sub returns the count before the decrement, hence the - 1. Acquire-release order makes
    // what other threads did with the sink visible to the thread that deletes it.
    const ULONG left = sink->references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete sink;
    return left;
  }
  static HRESULT STDMETHODCALLTYPE invoke(wv2::NavigationCompletedHandler* self, wv2::WebView*,
                                          wv2::NavigationCompletedArgs* args) noexcept {
    NavigationSink* sink = of(self);
    if (!sink->owner_) return S_OK;
    // While this guard lives, runtimeCallbackDepth is above zero, so a handler that tries to
    // create an environment or a web view from here gets 0 at once instead of a nested message
    // loop.
    InRuntimeCallback inCallback;
    // These values stand when the runtime passes no arguments or a getter fails: the navigation is
    // then reported as unsuccessful with status 0.
    BOOL success = FALSE;
    int status = 0;
    if (args) {
      args->lpVtbl->get_IsSuccess(args, &success);
      args->lpVtbl->get_WebErrorStatus(args, &status);
    }
    // An exception must not cross into the runtime, and invoke is noexcept, so one that escaped
    // would end the process. The handler may release the view, and with it this sink, so nothing
    // reads sink after the call.
    try {
      sink->owner_->navigationCompleted(success != FALSE, status);
    } catch (...) {
    }
    return S_OK;
  }

  static constexpr wv2::NavigationCompletedHandlerVtbl kVtbl{&queryInterface, &addRefOf, &releaseOf,
                                                             &invoke};
  // kVtbl is static and constant, so all sinks share one table and the pointer to it stays valid
  // for as long as any sink exists.
  wv2::NavigationCompletedHandler iface_{&kVtbl};
  std::atomic<ULONG> references_{1};
  // Not owned; null once detached.
  WebViewObject* owner_;
};

// ---- Environment ----

namespace {

// Keeps an object alive across a call that may give its last reference back.
class Hold {
 public:
  // Declare it before the call it protects and let it go out of scope after the last use of the
  // object: its destructor may be what deletes the object.
  explicit Hold(Object& object) : object_(object) { object_.addReference(); }
  ~Hold() { object_.releaseReference(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Object& object_;
};

// Asks for the controller in the named profile where the runtime takes
// controller options; with no name, or a runtime without them, in the
// environment's default profile.
HRESULT startController(wv2::Environment* env, HWND parent, const char* profileName,
                        wv2::ControllerCompletedHandler* handler) {
  void* found = nullptr;
  // A null or empty name goes straight to the plain call at the end, as does a runtime whose
  // environment lacks the newer interface or whose options cannot be made or named.
  if (profileName && *profileName &&
      SUCCEEDED(env->lpVtbl->QueryInterface(env, wv2::kEnvironment10Id, &found)) && found) {
    const wv2::ComRef<wv2::Environment10> env10(static_cast<wv2::Environment10*>(found));
    wv2::ComRef<wv2::ControllerOptions> options;
    if (SUCCEEDED(env10->lpVtbl->CreateCoreWebView2ControllerOptions(env10.get(), options.put())) &&
        options &&
        SUCCEEDED(options->lpVtbl->put_ProfileName(options.get(), toWide(profileName).c_str()))) {
      // The result of this call is final for the attempt: a failure goes back to awaitController
      // and is not followed by a try in the default profile.
      return env10->lpVtbl->CreateCoreWebView2ControllerWithOptions(env10.get(), parent,
                                                                    options.get(), handler);
    }
  }
  return env->lpVtbl->CreateCoreWebView2Controller(env, parent, handler);
}

// Repeats the creation until a controller arrives, the parent window is gone or retryCreation
// declines another attempt. An empty result means failure, with the reason left in noteCreation.
wv2::ComRef<wv2::Controller> awaitController(EnvironmentObject& environment, HWND parent,
                                             const char* profileName) {
  wv2::Environment* env = environment.environment();
  if (!env) return {};
  // The wait below dispatches messages for every window of the thread, so the program's own code
  // can run and release the environment. The extra reference keeps env valid through all attempts.
  Hold hold(environment);
  wv2::ComRef<wv2::Controller> controller;
  for (int attempt = 1;; ++attempt) {
    // Each attempt needs a fresh handler, because a completion accepts one Invoke only. A result
    // that arrives after its wait timed out stays with the abandoned handler and cannot be
    // mistaken for that of a later attempt.
    ControllerCompletion* completion =
        ControllerCompletion::make(wv2::kControllerCompletedHandlerId, wv2::kControllerId);
    const HRESULT started = startController(env, parent, profileName, completion->asInterface());
    // A call that failed outright is not waited for, so waited is also false then; that is why
    // `started` is tested before it, both in creationOutcome and when choosing `where`.
    const bool waited =
        SUCCEEDED(started) && pumpUntil(completion->done, EDGEVIEW_CREATION_TIMEOUT_MS);
    // Has to be read before takeResult(), which empties the completion: a success without a stored
    // result would come out as E_NOINTERFACE.
    const HRESULT outcome = creationOutcome(started, waited, *completion);
    noteCreation(outcome);
    if (waited) controller = completion->takeResult();
    // Gives back the maker's reference; the completion may be deleted here and must not be used
    // below.
    completion->release();
    noteLine("web view, attempt " + std::to_string(attempt) + ": " +
             (controller ? std::string("made") : "failed, " + hresultHex(outcome)));
    if (controller) return controller;
    const FailedAt where = FAILED(started) ? FailedAt::kCall
                           : !waited       ? FailedAt::kTimeOut
                                           : FailedAt::kCompletion;
    // A window gone meanwhile has nothing to take a view.
    if (!IsWindow(parent) || !retryCreation(CreationStep::kController, where, outcome, attempt)) {
      return {};
    }
  }
}

// Makes the view, fills the caller's wrapper and only then runs the created handler, all before
// returning. An exception ends as 0, since none may leave a C entry point.
int32_t EDGEVIEW_OP createWebView(edgeview_Object* handle, const edgeview_WebViewCreation* creation,
                                  edgeview_Handler* handler, edgeview_Ref* webView) noexcept {
  try {
    auto* environment =
        static_cast<EnvironmentObject*>(Object::find(handle, EDGEVIEW_CLASS_ENVIRONMENT));
    // Inside a runtime callback the wait for the controller would nest a message loop, so the
    // request is refused before anything is started.
    if (!environment || !creation || !webView || runtimeCallbackDepth > 0) return 0;
    const HWND parent = static_cast<HWND>(creation->parent);
    if (!IsWindow(parent)) return 0;

    wv2::ComRef<wv2::Controller> controller =
        awaitController(*environment, parent, creation->profileName);
    if (!controller) return 0;
    // RECT holds edges while the caller gives a size: left 10, top 20, width 300, height 200
    // become 10, 20, 310, 220.
    const RECT bounds{creation->left, creation->top, creation->left + creation->width,
                      creation->top + creation->height};
    controller->lpVtbl->put_Bounds(controller.get(), bounds);
    controller->lpVtbl->put_IsVisible(controller.get(), TRUE);

    auto* view = new WebViewObject(std::move(controller), handler);
    // The constructor cannot report failure, so a missing web view is its sign. Dropping the first
    // reference destroys the object, whose destructor closes the controller.
    if (!view->webView()) {
      view->releaseReference();
      return 0;
    }
    // The wrapper takes over this reference without a further count. Its classTag is left as the
    // caller set it.
    webView->handle = view->handle();  // the new object's first reference
    webView->ops = WebViewObject::operations();
    if (handler && handler->table && handler->table->created) {
      // The handler may already release the wrapper filled above; the hold keeps the view alive
      // until the handler returns.
      Hold hold(*view);
      const edgeview_Ref borrowed = view->borrowedRef();
      handler->table->created(handler, &borrowed);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

char* EDGEVIEW_OP browserVersion(edgeview_Object* handle) noexcept {
  auto* environment =
      static_cast<EnvironmentObject*>(Object::find(handle, EDGEVIEW_CLASS_ENVIRONMENT));
  if (!environment || !environment->environment()) return nullptr;
  wv2::Environment* env = environment->environment();
  LPWSTR version = nullptr;
  if (FAILED(env->lpVtbl->get_BrowserVersionString(env, &version)) || !version) return nullptr;
  // The runtime's string belongs to the COM task allocator and is freed below, so the caller gets
  // a malloc copy that edgeview_MemFree can free.
  char* text = toOwnedUtf8(version);
  CoTaskMemFree(version);
  return text;
}

int32_t EDGEVIEW_OP runtimeReplaced(edgeview_Object* handle) noexcept {
  try {
    auto* environment =
        static_cast<EnvironmentObject*>(Object::find(handle, EDGEVIEW_CLASS_ENVIRONMENT));
    if (!environment) return 0;
    // Repeats the search that a new environment would make and compares folders. When no runtime
    // is found any more the answer is 0, as there is nothing to replace this one.
    const auto found = locateRuntime();
    return found && !sameFolder(found->folder, environment->runtimeFolder()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

EnvironmentObject::EnvironmentObject(wv2::ComRef<wv2::Environment> environment,
                                     std::wstring runtimeFolder)
    : Object(EDGEVIEW_CLASS_ENVIRONMENT),
      environment_(std::move(environment)),
      runtimeFolder_(std::move(runtimeFolder)) {}

const edgeview_Op* EnvironmentObject::operations() {
  static const auto table = [] {
    std::array<edgeview_Op, EDGEVIEW_ENV_OPERATION_COUNT> ops;
    // Fill first, then assign: the array starts uninitialized, and a number without an operation
    // of its own must still be callable.
    ops.fill(asOp(&reservedOperation));
    ops[EDGEVIEW_ENV_CREATE_WEBVIEW] = asOp(&createWebView);
    ops[EDGEVIEW_ENV_BROWSER_VERSION] = asOp(&browserVersion);
    ops[EDGEVIEW_ENV_RUNTIME_REPLACED] = asOp(&runtimeReplaced);
    return ops;
  }();
  return table.data();
}

// ---- Web view ----

namespace {

// Views that were closed but not yet released count as absent here, so operations that start with
// this return 0 or NULL after a close.
WebViewObject* openWebView(edgeview_Object* handle) {
  auto* view = static_cast<WebViewObject*>(Object::find(handle, EDGEVIEW_CLASS_WEBVIEW));
  return view && !view->closed() ? view : nullptr;
}

// Ties one word of edgeview_ViewSettings to the getter and setter entries of the runtime's table,
// so reading and writing run the same list and cannot drift apart.
struct SettingSwitch {
  int32_t edgeview_ViewSettings::*word;
  HRESULT (STDMETHODCALLTYPE* wv2::SettingsVtbl::*get)(wv2::Settings*, BOOL*);
  HRESULT (STDMETHODCALLTYPE* wv2::SettingsVtbl::*put)(wv2::Settings*, BOOL);
};

#define EDGEVIEW_SWITCH(word, property)                               \
  {                                                                   \
    &edgeview_ViewSettings::word, &wv2::SettingsVtbl::get_##property, \
        &wv2::SettingsVtbl::put_##property                            \
  }
// Covers words 0 to 8. Word 9, the accelerator keys, lives on the separate Settings3 interface,
// which may be absent, and is handled apart in getSettings and putSettings.
constexpr SettingSwitch kSwitches[] = {
    EDGEVIEW_SWITCH(scriptEnabled, IsScriptEnabled),
    EDGEVIEW_SWITCH(webMessageEnabled, IsWebMessageEnabled),
    EDGEVIEW_SWITCH(defaultScriptDialogsEnabled, AreDefaultScriptDialogsEnabled),
    EDGEVIEW_SWITCH(statusBarEnabled, IsStatusBarEnabled),
    EDGEVIEW_SWITCH(devToolsEnabled, AreDevToolsEnabled),
    EDGEVIEW_SWITCH(defaultContextMenusEnabled, AreDefaultContextMenusEnabled),
    EDGEVIEW_SWITCH(hostObjectsAllowed, AreHostObjectsAllowed),
    EDGEVIEW_SWITCH(zoomControlEnabled, IsZoomControlEnabled),
    EDGEVIEW_SWITCH(builtInErrorPageEnabled, IsBuiltInErrorPageEnabled),
};
#undef EDGEVIEW_SWITCH

int32_t EDGEVIEW_OP getBounds(edgeview_Object* handle, edgeview_ViewBounds* bounds) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !bounds) return 0;
  // Converts edges back to a size, the reverse of setBounds: 10, 20, 310, 220 is reported as left
  // 10, top 20, width 300, height 200.
  RECT r{};
  if (FAILED(view->controller()->lpVtbl->get_Bounds(view->controller(), &r))) return 0;
  *bounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return 1;
}

int32_t EDGEVIEW_OP setBounds(edgeview_Object* handle, const edgeview_ViewBounds* bounds) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !bounds) return 0;
  const RECT r{bounds->left, bounds->top, bounds->left + bounds->width,
               bounds->top + bounds->height};
  return SUCCEEDED(view->controller()->lpVtbl->put_Bounds(view->controller(), r)) ? 1 : 0;
}

int32_t EDGEVIEW_OP navigate(edgeview_Object* handle, const char* address) noexcept {
  try {
    WebViewObject* view = openWebView(handle);
    if (!view || !address) return 0;
    const std::wstring wide = toWide(address);
    return SUCCEEDED(view->webView()->lpVtbl->Navigate(view->webView(), wide.c_str())) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t EDGEVIEW_OP executeScript(edgeview_Object* handle, const char* script) noexcept {
  try {
    WebViewObject* view = openWebView(handle);
    if (!view || !view->webView() || !script) return 0;
    const std::wstring wide = toWide(script);
    return SUCCEEDED(wv2::executeScript(view->webView(), wide.c_str())) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

char* EDGEVIEW_OP source(edgeview_Object* handle) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view) return nullptr;
  LPWSTR uri = nullptr;
  if (FAILED(view->webView()->lpVtbl->get_Source(view->webView(), &uri)) || !uri) return nullptr;
  char* text = toOwnedUtf8(uri);
  CoTaskMemFree(uri);
  return text;
}

int32_t EDGEVIEW_OP getSettings(edgeview_Object* handle, edgeview_ViewSettings* out) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !out || !view->settings()) return 0;
  *out = {};
  wv2::Settings* settings = view->settings();
  for (const SettingSwitch& s : kSwitches) {
    // Reset for each switch, so a getter that fails reads as 0 and does not repeat the previous
    // switch's value.
    BOOL value = FALSE;
    (settings->lpVtbl->*s.get)(settings, &value);
    out->*s.word = value ? 1 : 0;
  }
  // Stays TRUE when there is no Settings3, which is why the word reads 1 on a runtime without that
  // switch.
  BOOL keys = TRUE;
  if (wv2::Settings3* settings3 = view->settings3()) {
    settings3->lpVtbl->get_AreBrowserAcceleratorKeysEnabled(settings3, &keys);
  }
  out->browserAcceleratorKeysEnabled = keys ? 1 : 0;
  return 1;
}

int32_t EDGEVIEW_OP putSettings(edgeview_Object* handle, const edgeview_ViewSettings* in) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !in || !view->settings()) return 0;
  wv2::Settings* settings = view->settings();
  for (const SettingSwitch& s : kSwitches) {
    (settings->lpVtbl->*s.put)(settings, in->*s.word != 0);
  }
  if (wv2::Settings3* settings3 = view->settings3()) {
    settings3->lpVtbl->put_AreBrowserAcceleratorKeysEnabled(settings3,
                                                            in->browserAcceleratorKeysEnabled != 0);
  }
  return 1;
}

int32_t EDGEVIEW_OP closeWebView(edgeview_Object* handle) noexcept {
  // Uses find() rather than openWebView(), so closing a view that is already closed still returns
  // 1.
  auto* view = static_cast<WebViewObject*>(Object::find(handle, EDGEVIEW_CLASS_WEBVIEW));
  if (!view) return 0;
  view->close();
  return 1;
}

int32_t EDGEVIEW_OP setBrowserControls(edgeview_Object* handle, int32_t enabled) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !view->settings()) return 0;
  wv2::Settings* settings = view->settings();
  const BOOL on = enabled != 0;
  // These are the same runtime switches that putSettings writes, so whichever of the two
  // operations runs last decides them.
  settings->lpVtbl->put_AreDevToolsEnabled(settings, on);
  settings->lpVtbl->put_IsStatusBarEnabled(settings, on);
  settings->lpVtbl->put_IsZoomControlEnabled(settings, on);
  if (wv2::Settings3* settings3 = view->settings3()) {
    settings3->lpVtbl->put_AreBrowserAcceleratorKeysEnabled(settings3, on);
  }
  return 1;
}

int32_t EDGEVIEW_OP setDefaultBackground(edgeview_Object* handle, uint32_t argb) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view) return 0;
  wv2::Controller* c = view->controller();
  void* found = nullptr;
  if (FAILED(c->lpVtbl->QueryInterface(c, wv2::kController2Id, &found)) || !found) return 0;
  const wv2::ComRef<wv2::Controller2> controller2(static_cast<wv2::Controller2*>(found));
  // Splits the number from the top byte down; each cast keeps the low 8 bits. 0xFF102030 gives
  // alpha 0xFF, then 0x10, 0x20 and 0x30.
  const wv2::Color color{static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                         static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)};
  return SUCCEEDED(controller2->lpVtbl->put_DefaultBackgroundColor(controller2.get(), color)) ? 1
                                                                                              : 0;
}

int32_t EDGEVIEW_OP setRasterizationScale(edgeview_Object* handle, double scale) noexcept {
  WebViewObject* view = openWebView(handle);
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (!view || !(scale > 0.0)) return 0;
  wv2::Controller* c = view->controller();
  void* found = nullptr;
  if (FAILED(c->lpVtbl->QueryInterface(c, wv2::kController3Id, &found)) || !found) return 0;
  const wv2::ComRef<wv2::Controller3> controller3(static_cast<wv2::Controller3*>(found));
  // The host follows its window's DPI itself: a view that also tracked the
  // monitor under it would take a scale of its own between the two.
  controller3->lpVtbl->put_ShouldDetectMonitorScaleChanges(controller3.get(), FALSE);
  return SUCCEEDED(controller3->lpVtbl->put_RasterizationScale(controller3.get(), scale)) ? 1 : 0;
}

int32_t EDGEVIEW_OP notifyParentMoved(edgeview_Object* handle) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !view->controller()) return 0;
  wv2::Controller* controller = view->controller();
  return SUCCEEDED(controller->lpVtbl->NotifyParentWindowPositionChanged(controller)) ? 1 : 0;
}

int32_t EDGEVIEW_OP setVisible(edgeview_Object* handle, int32_t visible) noexcept {
  WebViewObject* view = openWebView(handle);
  if (!view || !view->controller()) return 0;
  wv2::Controller* controller = view->controller();
  return SUCCEEDED(controller->lpVtbl->put_IsVisible(controller, visible != 0)) ? 1 : 0;
}

}  // namespace

WebViewObject::WebViewObject(wv2::ComRef<wv2::Controller> controller, edgeview_Handler* handler)
    : Object(EDGEVIEW_CLASS_WEBVIEW), controller_(std::move(controller)), handler_(handler) {
  wv2::Controller* c = controller_.get();
  // Leaving early keeps webView_ empty, which createWebView checks. The controller is already a
  // member, so the destructor still closes it.
  if (FAILED(c->lpVtbl->get_CoreWebView2(c, webView_.put())) || !webView_) return;
  wv2::WebView* w = webView_.get();
  w->lpVtbl->get_Settings(w, settings_.put());
  // Both settings pointers may stay empty; the operations that use them test for that before each
  // use.
  if (settings_) {
    void* settings3 = nullptr;
    if (SUCCEEDED(
            settings_->lpVtbl->QueryInterface(settings_.get(), wv2::kSettings3Id, &settings3))) {
      *settings3_.put() = static_cast<wv2::Settings3*>(settings3);
    }
  }
  // Runs before the view is handed to anyone, so no navigation requested by the caller can come
  // ahead of the refusals.
  refuseNewWindowsAndDownloads(w);
  sink_ = NavigationSink::make(this);
  // If registration fails the view stays usable but delivers no navigation events; close() then
  // finds no sink to remove.
  if (FAILED(w->lpVtbl->add_NavigationCompleted(w, sink_->asInterface(), &navigationToken_))) {
    sink_->release();
    sink_ = nullptr;
  }
}

WebViewObject::~WebViewObject() {
  close();
}

void WebViewObject::close() {
  if (closed_) return;
  // Set before any call into the runtime, so that a second close() reached from within those
  // calls, or later from the destructor, returns at once.
  closed_ = true;
  if (sink_) {
    // Detached before it is unregistered: the runtime may hold the sink longer than this object
    // lives, and a late event must not reach the object through it.
    sink_->detach();
    if (webView_) webView_->lpVtbl->remove_NavigationCompleted(webView_.get(), navigationToken_);
    sink_->release();
    sink_ = nullptr;
  }
  // Closing, rather than only dropping the reference, ends the browser
  // processes now and breaks the runtime's references to our handlers.
  if (controller_) controller_->lpVtbl->Close(controller_.get());
}

// Called by the sink while the view is open. The handler table is read anew for each event, and a
// NULL entry means that the owner does not want this one.
void WebViewObject::navigationCompleted(bool success, int webErrorStatus) {
  if (!handler_ || !handler_->table || !handler_->table->navigationCompleted) return;
  Hold hold(*this);  // the handler may give its last reference back
  const edgeview_Ref borrowed = borrowedRef();
  handler_->table->navigationCompleted(handler_, &borrowed, success ? 1 : 0, webErrorStatus);
}

edgeview_Ref WebViewObject::borrowedRef() {
  // Adds no reference, so the wrapper is good only while someone else keeps the object alive, such
  // as the Hold taken by both callers.
  return {classTag(EDGEVIEW_CLASS_WEBVIEW), handle(), operations()};
}

const edgeview_Op* WebViewObject::operations() {
  // Built once, on the first call, and shared by all web views. Being static, it stays valid for
  // wrappers that outlive a view. Numbers not assigned below, such as 2, keep the reserved entry
  // and return 0.
  static const auto table = [] {
    std::array<edgeview_Op, EDGEVIEW_VIEW_OPERATION_COUNT> ops;
    ops.fill(asOp(&reservedOperation));
    ops[EDGEVIEW_VIEW_GET_BOUNDS] = asOp(&getBounds);
    ops[EDGEVIEW_VIEW_SET_BOUNDS] = asOp(&setBounds);
    ops[EDGEVIEW_VIEW_NAVIGATE] = asOp(&navigate);
    ops[EDGEVIEW_VIEW_SOURCE] = asOp(&source);
    ops[EDGEVIEW_VIEW_GET_SETTINGS] = asOp(&getSettings);
    ops[EDGEVIEW_VIEW_PUT_SETTINGS] = asOp(&putSettings);
    ops[EDGEVIEW_VIEW_CLOSE] = asOp(&closeWebView);
    ops[EDGEVIEW_VIEW_SET_BROWSER_CONTROLS] = asOp(&setBrowserControls);
    ops[EDGEVIEW_VIEW_EXECUTE_SCRIPT] = asOp(&executeScript);
    ops[EDGEVIEW_VIEW_SET_DEFAULT_BACKGROUND] = asOp(&setDefaultBackground);
    ops[EDGEVIEW_VIEW_SET_VISIBLE] = asOp(&setVisible);
    ops[EDGEVIEW_VIEW_SET_RASTERIZATION_SCALE] = asOp(&setRasterizationScale);
    ops[EDGEVIEW_VIEW_NOTIFY_PARENT_MOVED] = asOp(&notifyParentMoved);
    return ops;
  }();
  return table.data();
}

}  // namespace edgeview
