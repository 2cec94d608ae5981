// The WebView2 runtime's COM interfaces that the component uses, declared by
// hand as C-style method tables: no SDK header exists for this compiler, and a
// table of function pointers lets the compiler check every slot's position
// (the static_asserts below), which a C++ abstract class would not.
//
// Slots count IUnknown's three methods as 0, 1 and 2. A range of slots this
// component never calls is kept as an array of placeholders so that the later
// slots stay where the runtime has them. 64-bit only: there, a RECT passed by
// value travels as a pointer to a caller-made copy, which the `RECT` parameter
// type gives us; a 32-bit build would need checking slot by slot.
#pragma once

#include <windows.h>
#include <eventtoken.h>

#include <cstddef>
#include <utility>

#include "edgeview/webview2_abi_macros.h"

namespace edgeview::wv2 {

// The slot checks below count in units of sizeof(void*), so they would hold in a 32-bit build too
// and say nothing about how structs passed by value travel there. This line stops such a build.
static_assert(sizeof(void*) == 8, "the declarations are checked for 64-bit only");

// Each of these lines forward-declares a table and defines the object that points to it. The
// tables further down can therefore name one another's interfaces in any order, as ControllerVtbl
// does with WebView.
EDGEVIEW_DECLARE_INTERFACE(Environment);
EDGEVIEW_DECLARE_INTERFACE(Controller);
EDGEVIEW_DECLARE_INTERFACE(Controller2);
EDGEVIEW_DECLARE_INTERFACE(Controller3);
EDGEVIEW_DECLARE_INTERFACE(Environment10);
EDGEVIEW_DECLARE_INTERFACE(ControllerOptions);
EDGEVIEW_DECLARE_INTERFACE(WebView);
EDGEVIEW_DECLARE_INTERFACE(Settings);
EDGEVIEW_DECLARE_INTERFACE(Settings3);
EDGEVIEW_DECLARE_INTERFACE(EnvironmentCompletedHandler);
EDGEVIEW_DECLARE_INTERFACE(ControllerCompletedHandler);
EDGEVIEW_DECLARE_INTERFACE(NavigationCompletedHandler);
EDGEVIEW_DECLARE_INTERFACE(NavigationCompletedArgs);

// ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler
inline constexpr IID kEnvironmentCompletedHandlerId = {
    0x4E8A3389, 0xC9D8, 0x4BD2, {0xB6, 0xB5, 0x12, 0x4F, 0xEE, 0x6C, 0xC1, 0x4D}};
// ICoreWebView2Environment
inline constexpr IID kEnvironmentId = {
    0xB96D755E, 0x0319, 0x4E92, {0xA2, 0x96, 0x23, 0x43, 0x6F, 0x46, 0xA1, 0xFC}};
// ICoreWebView2CreateCoreWebView2ControllerCompletedHandler
inline constexpr IID kControllerCompletedHandlerId = {
    0x6C4819F3, 0xC9B7, 0x4260, {0x81, 0x27, 0xC9, 0xF5, 0xBD, 0xE7, 0xF6, 0x8C}};
// ICoreWebView2Controller
inline constexpr IID kControllerId = {
    0x4D00C0D1, 0x9434, 0x4EB6, {0x80, 0x78, 0x86, 0x97, 0xA5, 0x60, 0x33, 0x4F}};
// ICoreWebView2Controller2
inline constexpr IID kController2Id = {
    0xC979903E, 0xD4CA, 0x4228, {0x92, 0xEB, 0x47, 0xEE, 0x3F, 0xA9, 0x6E, 0xAB}};
// ICoreWebView2Controller3
inline constexpr IID kController3Id = {
    0xF9614724, 0x5D2B, 0x41DC, {0xAE, 0xF7, 0x73, 0xD6, 0x2B, 0x51, 0x54, 0x3B}};
// ICoreWebView2Environment10
inline constexpr IID kEnvironment10Id = {
    0xEE0EB9DF, 0x6F12, 0x46CE, {0xB5, 0x3F, 0x3F, 0x47, 0xB9, 0xC9, 0x28, 0xE0}};
// ICoreWebView2ControllerOptions
inline constexpr IID kControllerOptionsId = {
    0x12AAE616, 0x8CCB, 0x44EC, {0xBC, 0xB3, 0xEB, 0x18, 0x31, 0x88, 0x16, 0x35}};
// ICoreWebView2
inline constexpr IID kWebViewId = {
    0x76ECEACB, 0x0462, 0x4D94, {0xAC, 0x83, 0x42, 0x3A, 0x67, 0x93, 0x77, 0x5E}};
// ICoreWebView2Settings
inline constexpr IID kSettingsId = {
    0xE562E4F0, 0xD7FA, 0x43AC, {0x8D, 0x71, 0xC0, 0x51, 0x50, 0x49, 0x9F, 0x00}};
// ICoreWebView2Settings3
inline constexpr IID kSettings3Id = {
    0xFDB5AB74, 0xAF33, 0x4854, {0x84, 0xF0, 0x0A, 0x63, 0x1D, 0xEB, 0x5E, 0xBA}};
// ICoreWebView2NavigationCompletedEventHandler
inline constexpr IID kNavigationCompletedHandlerId = {
    0xD33A35BF, 0x1C49, 0x4F98, {0x93, 0xAB, 0x00, 0x6E, 0x05, 0x33, 0xFE, 0x1C}};
// ICoreWebView2NavigationCompletedEventArgs
inline constexpr IID kNavigationCompletedArgsId = {
    0x30D68B7D, 0x20D9, 0x4752, {0xA9, 0xCA, 0xEC, 0x84, 0x48, 0xFB, 0xB5, 0xC1}};

// EmbeddedBrowserWebView.dll!CreateWebViewEnvironmentWithOptionsInternal.
// The first argument's meaning is unknown; callers pass 1 and only its low
// byte is read. runtimeType: 0 installed, 1 fixed-version folder.
inline constexpr char kCreateEnvironmentExport[] = "CreateWebViewEnvironmentWithOptionsInternal";
using CreateEnvironmentFn = HRESULT(STDMETHODCALLTYPE*)(int unknown, int runtimeType,
                                                        PCWSTR userDataFolder, IUnknown* options,
                                                        EnvironmentCompletedHandler* handler);

// Members declared as a bare void* hold a slot's place without a signature. Giving one a real
// signature leaves the layout unchanged, while removing one moves the slots after it.
struct EnvironmentVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(Environment);
  // The returned HRESULT says only whether creation was started. The controller itself, or the
  // later failure, arrives through the handler's Invoke.
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2Controller)
  (Environment*, HWND parent, ControllerCompletedHandler* handler);
  void* CreateWebResourceResponse;
  // The string is allocated for the caller, who frees it with CoTaskMemFree; the other LPWSTR*
  // getters in these tables follow the same COM rule.
  HRESULT(STDMETHODCALLTYPE* get_BrowserVersionString)(Environment*, LPWSTR* version);
  void* add_NewBrowserVersionAvailable;
  void* remove_NewBrowserVersionAvailable;
};

// Environment2 to Environment9 add slots 8 to 19, which the component never calls.
struct Environment10Vtbl {
  // This is a later version of the environment, reached with QueryInterface and kEnvironment10Id.
  // A runtime that does not know the interface refuses that query, so the caller needs a path
  // through the plain Environment.
  EDGEVIEW_UNKNOWN_SLOTS(Environment10);
  // Seventeen placeholders after IUnknown's three put the next member at 3 + 17 = 20, which the
  // slot check below confirms.
  void* environmentSlots3to19[17];
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2ControllerOptions)
  (Environment10*, ControllerOptions** options);
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2ControllerWithOptions)
  (Environment10*, HWND parent, ControllerOptions* options, ControllerCompletedHandler* handler);
  void* CreateCoreWebView2CompositionControllerWithOptions;
};

// Settings for a controller that does not exist yet: the object comes from
// CreateCoreWebView2ControllerOptions, is filled through the put_ methods, and is then handed to
// CreateCoreWebView2ControllerWithOptions. Changing it afterwards does not alter a controller
// already made.
struct ControllerOptionsVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(ControllerOptions);
  HRESULT(STDMETHODCALLTYPE* get_ProfileName)(ControllerOptions*, LPWSTR* name);
  HRESULT(STDMETHODCALLTYPE* put_ProfileName)(ControllerOptions*, LPCWSTR name);
  HRESULT(STDMETHODCALLTYPE* get_IsInPrivateModeEnabled)(ControllerOptions*, BOOL* enabled);
  HRESULT(STDMETHODCALLTYPE* put_IsInPrivateModeEnabled)(ControllerOptions*, BOOL enabled);
};

// The controller ties the web view to its host window: visibility, bounds, parent and lifetime.
// The page itself is driven through the WebView that get_CoreWebView2 returns.
struct ControllerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(Controller);
  HRESULT(STDMETHODCALLTYPE* get_IsVisible)(Controller*, BOOL* visible);
  HRESULT(STDMETHODCALLTYPE* put_IsVisible)(Controller*, BOOL visible);
  HRESULT(STDMETHODCALLTYPE* get_Bounds)(Controller*, RECT* bounds);
  HRESULT(STDMETHODCALLTYPE* put_Bounds)(Controller*, RECT bounds);
  // Slots 7 to 20 are fourteen places, so get_ParentWindow lands on 7 + 14 = 21.
  void* zoomAndFocusSlots7to20[14];
  HRESULT(STDMETHODCALLTYPE* get_ParentWindow)(Controller*, HWND* parent);
  HRESULT(STDMETHODCALLTYPE* put_ParentWindow)(Controller*, HWND parent);
  // The runtime does not learn by itself that an ancestor window moved. The host reports it here,
  // or popups the page opens can appear at the old place.
  HRESULT(STDMETHODCALLTYPE* NotifyParentWindowPositionChanged)(Controller*);
  // Close shuts the web view down but gives up no COM reference; a held reference still needs its
  // own Release afterwards.
  HRESULT(STDMETHODCALLTYPE* Close)(Controller*);
  // Hands out a new reference that the caller must release, so ComRef::put() fits the second
  // argument.
  HRESULT(STDMETHODCALLTYPE* get_CoreWebView2)(Controller*, WebView** webView);
};

// COREWEBVIEW2_COLOR: four bytes, passed by value (in a register on x64).
struct Color {
  // Alpha is the first byte in memory. Opaque red is {255, 0xFF, 0, 0}, which read as a
  // little-endian integer gives 0x0000FFFF, so an 0xAARRGGBB number cannot be copied over this
  // struct and has to be split into its channels.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};
// Padding or a wider member would change how the struct is passed by value to
// put_DefaultBackgroundColor.
static_assert(sizeof(Color) == 4);

struct Controller2Vtbl {
  EDGEVIEW_UNKNOWN_SLOTS(Controller2);
  // A derived COM interface repeats its base's slots first. These 23 stand for the Controller
  // methods, slots 3 to 25, and the new methods start at 3 + 23 = 26.
  void* controllerSlots3to25[23];
  HRESULT(STDMETHODCALLTYPE* get_DefaultBackgroundColor)(Controller2*, Color* color);
  HRESULT(STDMETHODCALLTYPE* put_DefaultBackgroundColor)(Controller2*, Color color);
};

struct Controller3Vtbl {
  EDGEVIEW_UNKNOWN_SLOTS(Controller3);
  // Two more placeholders than in Controller2Vtbl, for the background colour's getter and setter
  // in slots 26 and 27; the scale methods follow at 28.
  void* controllerSlots3to27[25];
  HRESULT(STDMETHODCALLTYPE* get_RasterizationScale)(Controller3*, double* scale);
  // While monitor scale detection is on, the runtime may replace this value when the window
  // changes monitors. A host that sets the scale itself turns detection off through
  // put_ShouldDetectMonitorScaleChanges.
  HRESULT(STDMETHODCALLTYPE* put_RasterizationScale)(Controller3*, double scale);
  HRESULT(STDMETHODCALLTYPE* get_ShouldDetectMonitorScaleChanges)(Controller3*, BOOL* detect);
  HRESULT(STDMETHODCALLTYPE* put_ShouldDetectMonitorScaleChanges)(Controller3*, BOOL detect);
  // Nothing follows these four places; they complete the table to the 36 slots that the size check
  // below expects.
  void* scaleEventAndBoundsModeSlots32to35[4];
};

// The web view's first version. Later versions extend this same table, so their own methods come
// after its 61 slots.
struct WebViewVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(WebView);
  HRESULT(STDMETHODCALLTYPE* get_Settings)(WebView*, Settings** settings);
  HRESULT(STDMETHODCALLTYPE* get_Source)(WebView*, LPWSTR* uri);
  HRESULT(STDMETHODCALLTYPE* Navigate)(WebView*, LPCWSTR uri);
  HRESULT(STDMETHODCALLTYPE* NavigateToString)(WebView*, LPCWSTR html);
  // Eight places, slots 7 to 14, bring add_NavigationCompleted to 15.
  void* navigationEventSlots7to14[8];
  // The token written here is what remove_NavigationCompleted needs, so it has to be kept for as
  // long as the registration may be undone.
  HRESULT(STDMETHODCALLTYPE* add_NavigationCompleted)
  (WebView*, NavigationCompletedHandler* handler, EventRegistrationToken* token);
  HRESULT(STDMETHODCALLTYPE* remove_NavigationCompleted)(WebView*, EventRegistrationToken token);
  // These 44 places run to the table's end, 17 + 44 = 61. They are also read by index: a method in
  // slot n is element n - 17, and executeScript uses that rule. Splitting or shortening the array
  // means changing those reads too.
  void* furtherSlots17to60[44];
};

// One property takes two slots, the getter before the setter. Swapping the two lines would still
// compile as a table, but a read would then reach the runtime's setter.
#define EDGEVIEW_BOOL_PROPERTY(Self, Name)                     \
  HRESULT(STDMETHODCALLTYPE* get_##Name)(Self*, BOOL * value); \
  HRESULT(STDMETHODCALLTYPE* put_##Name)(Self*, BOOL value)

// The nine properties fill slots 3 to 20. Counting from zero, property n has its getter at 3 + 2n
// and its setter one later: AreDevToolsEnabled is n = 4, so 11 and 12. The order of the lines is
// therefore part of the binary contract.
#define EDGEVIEW_SETTINGS_SLOTS(Self)                           \
  EDGEVIEW_BOOL_PROPERTY(Self, IsScriptEnabled);                \
  EDGEVIEW_BOOL_PROPERTY(Self, IsWebMessageEnabled);            \
  EDGEVIEW_BOOL_PROPERTY(Self, AreDefaultScriptDialogsEnabled); \
  EDGEVIEW_BOOL_PROPERTY(Self, IsStatusBarEnabled);             \
  EDGEVIEW_BOOL_PROPERTY(Self, AreDevToolsEnabled);             \
  EDGEVIEW_BOOL_PROPERTY(Self, AreDefaultContextMenusEnabled);  \
  EDGEVIEW_BOOL_PROPERTY(Self, AreHostObjectsAllowed);          \
  EDGEVIEW_BOOL_PROPERTY(Self, IsZoomControlEnabled);           \
  EDGEVIEW_BOOL_PROPERTY(Self, IsBuiltInErrorPageEnabled)

// The object belongs to one web view and comes from its get_Settings, which gives the caller a
// reference to release.
struct SettingsVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(Settings);
  EDGEVIEW_SETTINGS_SLOTS(Settings);
};

// Settings3 extends Settings2 (the user agent, slots 21 and 22), which
// extends Settings.
struct Settings3Vtbl {
  // The shared slots are written again with Settings3 as the first parameter, so a Settings
  // pointer cannot be passed to this table without a cast. QueryInterface with kSettings3Id gives
  // the proper pointer.
  EDGEVIEW_UNKNOWN_SLOTS(Settings3);
  EDGEVIEW_SETTINGS_SLOTS(Settings3);
  HRESULT(STDMETHODCALLTYPE* get_UserAgent)(Settings3*, LPWSTR* userAgent);
  HRESULT(STDMETHODCALLTYPE* put_UserAgent)(Settings3*, LPCWSTR userAgent);
  // The user agent pair takes 21 and 22, which puts this pair at 23 and 24 and the table's size at
  // 25.
  EDGEVIEW_BOOL_PROPERTY(Settings3, AreBrowserAcceleratorKeysEnabled);
};

// Here the direction turns round: the component supplies the object and its table, and the runtime
// calls them. IUnknown's three slots must therefore be filled with working functions too, since
// the runtime may hold a reference until the completion has been delivered.
struct EnvironmentCompletedHandlerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(EnvironmentCompletedHandler);
  // errorCode has to be looked at before created is used. The pointer is lent for the duration of
  // the call, so a handler that keeps it must AddRef first; ComRef's constructor does not do that.
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (EnvironmentCompletedHandler*, HRESULT errorCode, Environment* created);
};

// Follows the same rules as the environment's handler: test errorCode first, and AddRef the
// controller before keeping it.
struct ControllerCompletedHandlerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(ControllerCompletedHandler);
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (ControllerCompletedHandler*, HRESULT errorCode, Controller* created);
};

// Unlike the two completion handlers, which answer one request, this one can be called for many
// navigations until its token is removed.
struct NavigationCompletedHandlerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(NavigationCompletedHandler);
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (NavigationCompletedHandler*, WebView* sender, NavigationCompletedArgs* args);
};

// Lent to the handler with Invoke; its getters tell how the navigation ended.
struct NavigationCompletedArgsVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(NavigationCompletedArgs);
  HRESULT(STDMETHODCALLTYPE* get_IsSuccess)(NavigationCompletedArgs*, BOOL* success);
  // The runtime declares an enumeration here; an int has the same size, so the pointer matches.
  HRESULT(STDMETHODCALLTYPE* get_WebErrorStatus)(NavigationCompletedArgs*, int* status);
  // Lets a handler tell which navigation ended when another has been started meanwhile.
  HRESULT(STDMETHODCALLTYPE* get_NavigationId)(NavigationCompletedArgs*, UINT64* id);
};

#undef EDGEVIEW_SETTINGS_SLOTS
#undef EDGEVIEW_BOOL_PROPERTY

// The checks from here on pin single members to their slot numbers. Because a slot depends on the
// lengths of the placeholder arrays before it, one wrong length breaks the build at the next
// member checked.
EDGEVIEW_SLOT(EnvironmentVtbl, CreateCoreWebView2Controller, 3);
EDGEVIEW_SLOT(EnvironmentVtbl, get_BrowserVersionString, 5);
// A size check covers the tail, which no later member would test: three IUnknown slots and five
// more make eight.
static_assert(sizeof(EnvironmentVtbl) == 8 * sizeof(void*));
EDGEVIEW_SLOT(ControllerVtbl, put_IsVisible, 4);
EDGEVIEW_SLOT(ControllerVtbl, put_Bounds, 6);
EDGEVIEW_SLOT(ControllerVtbl, get_ParentWindow, 21);
EDGEVIEW_SLOT(ControllerVtbl, Close, 24);
EDGEVIEW_SLOT(ControllerVtbl, get_CoreWebView2, 25);
EDGEVIEW_SLOT(Environment10Vtbl, CreateCoreWebView2ControllerOptions, 20);
EDGEVIEW_SLOT(Environment10Vtbl, CreateCoreWebView2ControllerWithOptions, 21);
// Three IUnknown slots, seventeen placeholders and the last three members make 23.
static_assert(sizeof(Environment10Vtbl) == 23 * sizeof(void*));
EDGEVIEW_SLOT(ControllerOptionsVtbl, put_ProfileName, 4);
static_assert(sizeof(ControllerOptionsVtbl) == 7 * sizeof(void*));
EDGEVIEW_SLOT(Controller2Vtbl, get_DefaultBackgroundColor, 26);
EDGEVIEW_SLOT(Controller2Vtbl, put_DefaultBackgroundColor, 27);
static_assert(sizeof(ControllerVtbl) == 26 * sizeof(void*));
EDGEVIEW_SLOT(Controller3Vtbl, get_RasterizationScale, 28);
EDGEVIEW_SLOT(Controller3Vtbl, put_RasterizationScale, 29);
EDGEVIEW_SLOT(Controller3Vtbl, put_ShouldDetectMonitorScaleChanges, 31);
static_assert(sizeof(Controller3Vtbl) == 36 * sizeof(void*));
EDGEVIEW_SLOT(WebViewVtbl, get_Settings, 3);
EDGEVIEW_SLOT(WebViewVtbl, Navigate, 5);
EDGEVIEW_SLOT(WebViewVtbl, add_NavigationCompleted, 15);
EDGEVIEW_SLOT(WebViewVtbl, remove_NavigationCompleted, 16);
static_assert(sizeof(WebViewVtbl) == 61 * sizeof(void*));
EDGEVIEW_SLOT(SettingsVtbl, get_IsScriptEnabled, 3);
EDGEVIEW_SLOT(SettingsVtbl, put_AreDefaultScriptDialogsEnabled, 8);
EDGEVIEW_SLOT(SettingsVtbl, put_AreDevToolsEnabled, 12);
EDGEVIEW_SLOT(SettingsVtbl, put_AreDefaultContextMenusEnabled, 14);
EDGEVIEW_SLOT(SettingsVtbl, put_IsBuiltInErrorPageEnabled, 20);
// Three IUnknown slots and nine pairs: 3 + 18 = 21.
static_assert(sizeof(SettingsVtbl) == 21 * sizeof(void*));
EDGEVIEW_SLOT(Settings3Vtbl, get_UserAgent, 21);
EDGEVIEW_SLOT(Settings3Vtbl, put_AreBrowserAcceleratorKeysEnabled, 24);
static_assert(sizeof(Settings3Vtbl) == 25 * sizeof(void*));
EDGEVIEW_SLOT(EnvironmentCompletedHandlerVtbl, Invoke, 3);
EDGEVIEW_SLOT(ControllerCompletedHandlerVtbl, Invoke, 3);
EDGEVIEW_SLOT(NavigationCompletedHandlerVtbl, Invoke, 3);
EDGEVIEW_SLOT(NavigationCompletedArgsVtbl, get_NavigationId, 5);

// ExecuteScript(script, completion handler) sits among WebViewVtbl's
// placeholders (slot 29). The handler may be null when the result is not
// wanted; the script then runs in the page's top document all the same.
inline constexpr std::size_t kExecuteScriptSlot = 29;
using ExecuteScriptFn = HRESULT(STDMETHODCALLTYPE*)(WebView*, LPCWSTR script, void* handler);
// executeScript subtracts 17 from the slot number, so the array has to begin exactly there; slot
// 29 is then element 12.
static_assert(offsetof(WebViewVtbl, furtherSlots17to60) == 17 * sizeof(void*));

// Success means the runtime accepted the script, not that the script ran without an error, because
// no handler is passed to receive the outcome. The view must not be null.
inline HRESULT executeScript(WebView* view, LPCWSTR script) {
  const auto run =
      reinterpret_cast<ExecuteScriptFn>(view->lpVtbl->furtherSlots17to60[kExecuteScriptSlot - 17]);
  // A table that leaves this slot null gives E_NOTIMPL instead of a jump to address zero.
  return run ? run(view, script, nullptr) : E_NOTIMPL;
}

// Owns one reference to an interface declared above.
template <typename T>
class ComRef {
 public:
  // Starts empty, ready for put() to be filled by a call.
  ComRef() = default;
  // Takes over a reference the caller already holds.
  explicit ComRef(T* adopted) : p_(adopted) {}
  // Releases the held reference, so the object must go out of scope while the thread can still
  // call the interface.
  ~ComRef() { reset(); }
  // A copy would hold the same pointer without an AddRef, and the two destructors would release
  // one reference twice. Ownership can be moved instead.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    // Without this test, moving an object onto itself would release its reference and leave it
    // empty.
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  // Lends the pointer without an AddRef; it must not be released by the receiver or used after
  // this object has let go.
  T* get() const { return p_; }
  // Leads to lpVtbl alone, so a call names the object twice: ref->lpVtbl->Close(ref.get()). An
  // empty ComRef must be tested before this is used.
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out parameters: drops what is held and hands out the slot.
  T** put() {
    // The called function overwrites the slot without looking at it, so an old reference left
    // there would leak. The old one is gone even if that call then fails.
    reset();
    return &p_;
  }
  void reset() {
    // The member is cleared before Release runs, so code that Release sets off and that comes back
    // to this object finds it empty and cannot release a second time.
    if (T* old = std::exchange(p_, nullptr)) old->lpVtbl->Release(old);
  }

 private:
  T* p_ = nullptr;
};

}  // namespace edgeview::wv2
