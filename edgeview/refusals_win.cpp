/*
 * Turns down new windows and downloads by handing the runtime two COM handlers built from
 * hand-filled function tables. Registration passes the addresses of two static objects to the web
 * view; the runtime then calls back through their tables, and each refusal is an answer written
 * into the event's arguments.
 */
#include "edgeview/refusals_win.h"

#include "edgeview/webview2_refusals_abi.h"

namespace edgeview {

namespace {

// One shared instance of each handler for every web view: they keep no state,
// so counting references would guard nothing.
template <typename Interface, const IID& kId>
HRESULT STDMETHODCALLTYPE queryStatic(Interface* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kId)) {
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
// Serves as both AddRef and Release. The constant 1 never reports a last release, and nothing is
// freed, since the handlers have static storage.
template <typename Interface>
ULONG STDMETHODCALLTYPE staticReference(Interface*) {
  return 1;
}

HRESULT STDMETHODCALLTYPE refuseNewWindow(wv2::NewWindowRequestedHandler*, wv2::WebView*,
                                          wv2::NewWindowRequestedArgs* args) noexcept {
  // Handled without a window of our own: the runtime opens none.
  if (args) args->lpVtbl->put_Handled(args, TRUE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE refuseDownload(wv2::DownloadStartingHandler*, wv2::WebView*,
                                         wv2::DownloadStartingArgs* args) noexcept {
  if (args) {
    args->lpVtbl->put_Cancel(args, TRUE);
    args->lpVtbl->put_Handled(args, TRUE);  // and no download bar either
  }
  return S_OK;
}

// The entries follow COM's fixed order: QueryInterface, AddRef, Release, then the handler's own
// call.
constexpr wv2::NewWindowRequestedHandlerVtbl kNewWindowVtbl{
    &queryStatic<wv2::NewWindowRequestedHandler, wv2::kNewWindowRequestedHandlerId>,
    &staticReference<wv2::NewWindowRequestedHandler>,
    &staticReference<wv2::NewWindowRequestedHandler>, &refuseNewWindow};
constexpr wv2::DownloadStartingHandlerVtbl kDownloadVtbl{
    &queryStatic<wv2::DownloadStartingHandler, wv2::kDownloadStartingHandlerId>,
    &staticReference<wv2::DownloadStartingHandler>, &staticReference<wv2::DownloadStartingHandler>,
    &refuseDownload};

wv2::NewWindowRequestedHandler newWindowRefusal{&kNewWindowVtbl};
wv2::DownloadStartingHandler downloadRefusal{&kDownloadVtbl};

}  // namespace

void refuseNewWindowsAndDownloads(wv2::WebView* view) {
  if (!view) return;
  // Both registrations write to this one token; it is dropped on return because neither handler is
  // ever removed.
  EventRegistrationToken token{};
  wv2::addNewWindowRequested(view, &newWindowRefusal, &token);
  void* fourth = nullptr;
  // The download event belongs to a later interface, so a runtime that does not offer it keeps
  // just the new-window refusal.
  if (SUCCEEDED(view->lpVtbl->QueryInterface(view, wv2::kWebView4Id, &fourth)) && fourth) {
    wv2::ComRef<wv2::WebView4> view4(static_cast<wv2::WebView4*>(fourth));
    view4->lpVtbl->add_DownloadStarting(view4.get(), &downloadRefusal, &token);
  }
}

}  // namespace edgeview
