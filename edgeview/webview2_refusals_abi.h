// The runtime's interfaces for refusing new windows and downloads, declared by
// hand like the rest (webview2_abi.h): the NewWindowRequested event of the web
// view itself and the DownloadStarting event of its fourth version.
#pragma once

#include <windows.h>
#include <eventtoken.h>

#include <cstddef>

#include "edgeview/webview2_abi.h"
#include "edgeview/webview2_abi_macros.h"

namespace edgeview::wv2 {

// Uses the same declaring macro as the main header, so these objects have the identical
// one-pointer layout and pass the same kind of slot checks.
EDGEVIEW_DECLARE_INTERFACE(WebView4);
EDGEVIEW_DECLARE_INTERFACE(NewWindowRequestedHandler);
EDGEVIEW_DECLARE_INTERFACE(NewWindowRequestedArgs);
EDGEVIEW_DECLARE_INTERFACE(DownloadStartingHandler);
EDGEVIEW_DECLARE_INTERFACE(DownloadStartingArgs);

// ICoreWebView2_4
inline constexpr IID kWebView4Id = {
    0x20D02D59, 0x6DF2, 0x42DC, {0xBD, 0x06, 0xF9, 0x8A, 0x69, 0x4B, 0x13, 0x02}};
// ICoreWebView2NewWindowRequestedEventHandler
inline constexpr IID kNewWindowRequestedHandlerId = {
    0xD4C185FE, 0xC81C, 0x4989, {0x97, 0xAF, 0x2D, 0x3F, 0xA7, 0xAB, 0x56, 0x51}};
// ICoreWebView2NewWindowRequestedEventArgs
inline constexpr IID kNewWindowRequestedArgsId = {
    0x34ACB11C, 0xFC37, 0x4418, {0x91, 0x32, 0xF9, 0xC2, 0x1D, 0x1E, 0xAF, 0xB9}};
// ICoreWebView2DownloadStartingEventHandler
inline constexpr IID kDownloadStartingHandlerId = {
    0xEFEDC989, 0xC396, 0x41CA, {0x83, 0xF7, 0x07, 0xF8, 0x45, 0xA5, 0x57, 0x24}};
// ICoreWebView2DownloadStartingEventArgs
inline constexpr IID kDownloadStartingArgsId = {
    0xE99BBE21, 0x43E9, 0x4544, {0xA7, 0x32, 0x28, 0x27, 0x64, 0xEA, 0xFA, 0x60}};

// Slots of the web view's own table (WebViewVtbl keeps them among its
// placeholders, from slot 17 on).
inline constexpr std::size_t kAddNewWindowRequestedSlot = 44;
using AddNewWindowRequestedFn = HRESULT(STDMETHODCALLTYPE*)(WebView*, NewWindowRequestedHandler*,
                                                            EventRegistrationToken* token);
// Turns a slot number into an index of furtherSlots17to60: slot 44 is element 44 - 17 = 27. The
// assertion after it ties the constant to the real table, so moving the array breaks the build
// rather than the call.
inline constexpr std::size_t kFurtherSlotsStart = 17;
static_assert(offsetof(WebViewVtbl, furtherSlots17to60) == kFurtherSlotsStart * sizeof(void*));

// Reached by asking the web view for kWebView4Id through QueryInterface. A runtime older than this
// interface refuses, and downloads cannot then be intercepted this way.
struct WebView4Vtbl {
  EDGEVIEW_UNKNOWN_SLOTS(WebView4);
  // 3 + 70 = 73, so the FrameCreated pair takes 73 and 74 and the download pair 75 and 76.
  void* slots3to72[70];  // the web view's own and those of its versions 2 and 3
  HRESULT(STDMETHODCALLTYPE* add_FrameCreated)(WebView4*, void* handler, EventRegistrationToken*);
  HRESULT(STDMETHODCALLTYPE* remove_FrameCreated)(WebView4*, EventRegistrationToken);
  HRESULT(STDMETHODCALLTYPE* add_DownloadStarting)
  (WebView4*, DownloadStartingHandler* handler, EventRegistrationToken* token);
  HRESULT(STDMETHODCALLTYPE* remove_DownloadStarting)(WebView4*, EventRegistrationToken token);
};

// Implemented by the component and called by the runtime, so it needs working IUnknown slots as
// well as Invoke.
struct NewWindowRequestedHandlerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(NewWindowRequestedHandler);
  // The arguments are lent for the call. A decision is made on args before Invoke returns, unless
  // a deferral has been taken.
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (NewWindowRequestedHandler*, WebView* sender, NewWindowRequestedArgs* args);
};

struct NewWindowRequestedArgsVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(NewWindowRequestedArgs);
  // The caller frees the returned string with CoTaskMemFree.
  HRESULT(STDMETHODCALLTYPE* get_Uri)(NewWindowRequestedArgs*, LPWSTR* uri);
  HRESULT(STDMETHODCALLTYPE* put_NewWindow)(NewWindowRequestedArgs*, WebView* newWindow);
  HRESULT(STDMETHODCALLTYPE* get_NewWindow)(NewWindowRequestedArgs*, WebView** newWindow);
  // TRUE without a new window: no window opens.
  HRESULT(STDMETHODCALLTYPE* put_Handled)(NewWindowRequestedArgs*, BOOL handled);
  HRESULT(STDMETHODCALLTYPE* get_Handled)(NewWindowRequestedArgs*, BOOL* handled);
  // Five typed members end at slot 7, and these three complete the table to eleven.
  void* laterSlots8to10[3];
};

struct DownloadStartingHandlerVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(DownloadStartingHandler);
  // The sender has the base WebView type although the event is registered through WebView4.
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (DownloadStartingHandler*, WebView* sender, DownloadStartingArgs* args);
};

struct DownloadStartingArgsVtbl {
  EDGEVIEW_UNKNOWN_SLOTS(DownloadStartingArgs);
  void* get_DownloadOperation;
  HRESULT(STDMETHODCALLTYPE* get_Cancel)(DownloadStartingArgs*, BOOL* cancel);
  // TRUE stops the download. This is separate from put_Handled, so refusing a download depends on
  // this value.
  HRESULT(STDMETHODCALLTYPE* put_Cancel)(DownloadStartingArgs*, BOOL cancel);
  void* resultFilePathSlots6to7[2];
  HRESULT(STDMETHODCALLTYPE* get_Handled)(DownloadStartingArgs*, BOOL* handled);
  // TRUE hides the runtime's own download display; by itself it lets the download go on.
  HRESULT(STDMETHODCALLTYPE* put_Handled)(DownloadStartingArgs*, BOOL handled);
  void* GetDeferral;
};

// Confirms the length of the long placeholder array, where a miscount by one would register the
// handler on a neighbouring method.
EDGEVIEW_SLOT(WebView4Vtbl, add_DownloadStarting, 75);
EDGEVIEW_SLOT(WebView4Vtbl, remove_DownloadStarting, 76);
static_assert(sizeof(WebView4Vtbl) == 77 * sizeof(void*));
EDGEVIEW_SLOT(NewWindowRequestedHandlerVtbl, Invoke, 3);
EDGEVIEW_SLOT(NewWindowRequestedArgsVtbl, put_Handled, 6);
static_assert(sizeof(NewWindowRequestedArgsVtbl) == 11 * sizeof(void*));
EDGEVIEW_SLOT(DownloadStartingHandlerVtbl, Invoke, 3);
EDGEVIEW_SLOT(DownloadStartingArgsVtbl, put_Cancel, 5);
EDGEVIEW_SLOT(DownloadStartingArgsVtbl, put_Handled, 9);
// Three IUnknown slots and eight more; the two-place array counts as two.
static_assert(sizeof(DownloadStartingArgsVtbl) == 11 * sizeof(void*));

// The web view's NewWindowRequested registration, read from its placeholder slot.
inline HRESULT addNewWindowRequested(WebView* view, NewWindowRequestedHandler* handler,
                                     EventRegistrationToken* token) {
  // The placeholder is a plain void*, so the cast alone supplies the signature, and the compiler
  // cannot check it against the slot. The view must not be null and its table must have slot 44
  // filled, because the pointer is called as it stands.
  const auto add = reinterpret_cast<AddNewWindowRequestedFn>(
      view->lpVtbl->furtherSlots17to60[kAddNewWindowRequestedSlot - kFurtherSlotsStart]);
  return add(view, handler, token);
}

}  // namespace edgeview::wv2
