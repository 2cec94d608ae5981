// Waiting for the runtime's asynchronous creations on the UI thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>
#include <utility>

#include "edgeview/webview2_abi.h"

namespace edgeview {

// Above zero while the component is inside a callback that the runtime is
// delivering. Nested message loops there are not supported by the runtime and
// can hang it, so creations that would wait refuse to run then.
inline int runtimeCallbackDepth = 0;

class InRuntimeCallback {
 public:
  InRuntimeCallback() { ++runtimeCallbackDepth; }
  ~InRuntimeCallback() { --runtimeCallbackDepth; }
  InRuntimeCallback(const InRuntimeCallback&) = delete;
  InRuntimeCallback& operator=(const InRuntimeCallback&) = delete;
};

// Processes this thread's messages (every window's, as the runtime delivers
// its completions through the loop) until `done` turns true. False when
// `timeoutMs` passes first or WM_QUIT arrives; WM_QUIT is put back for the
// program's own loop.
bool pumpUntil(const bool& done, DWORD timeoutMs);

// What the last creation (environment or controller) came to, for
// edgeview_LastCreationError: S_OK when it succeeded or found no runtime.
void noteCreation(HRESULT result);
HRESULT lastCreation();

// Lines for the program's log (edgeview_TakeNotes): what the component passed
// over while finding the runtime, and each creation attempt with its result.
void noteLine(std::string line);
std::vector<std::string> takeNotes();

// The outcome of one asynchronous creation: the call's own failure, the
// runtime's reported error, a timed-out wait, or S_OK with a result.
template <typename C>
HRESULT creationOutcome(HRESULT started, bool waited, const C& completion) {
  if (FAILED(started)) return started;
  if (!waited) return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
  if (FAILED(completion.error)) return completion.error;
  return completion.result ? S_OK : E_NOINTERFACE;
}

// The completion handler of one asynchronous creation: a COM object the
// runtime holds until it calls Invoke, once. It keeps the created object; the
// waiter takes it. If the waiter gave up, a late result is released with the
// handler. The runtime may add and release its references from threads of
// its own, so the count is atomic; Invoke itself comes on the UI thread.
template <typename Interface, typename Vtbl, typename Result>
struct Completion {
  Interface iface;  // first, so that the interface pointer is the object's address
  std::atomic<ULONG> refs;
  const IID* ownId;
  const IID* resultId;
  bool done;
  HRESULT error;
  Result* result;

  static Completion* make(const IID& ownId, const IID& resultId) {
    return new Completion{{&kVtbl}, 1, &ownId, &resultId, false, E_PENDING, nullptr};
  }
  Interface* asInterface() { return &iface; }
  wv2::ComRef<Result> takeResult() { return wv2::ComRef<Result>(std::exchange(result, nullptr)); }
  void release() { releaseOf(&iface); }

 private:
  static Completion* of(Interface* self) { return reinterpret_cast<Completion*>(self); }

  static HRESULT STDMETHODCALLTYPE queryInterface(Interface* self, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *of(self)->ownId)) {
      *out = self;
      of(self)->refs.fetch_add(1, std::memory_order_relaxed);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addRefOf(Interface* self) {
    return of(self)->refs.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  static ULONG STDMETHODCALLTYPE releaseOf(Interface* self) {
    Completion* c = of(self);
    const ULONG left = c->refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
      if (c->result) c->result->lpVtbl->Release(c->result);
      delete c;
    }
    return left;
  }
  static HRESULT STDMETHODCALLTYPE invoke(Interface* self, HRESULT error, Result* created) {
    Completion* c = of(self);
    if (c->done) return S_OK;
    c->done = true;
    c->error = error;
    // The pointer is lent for the call; asking for our interface takes a
    // reference of our own.
    if (SUCCEEDED(error) && created) {
      void* kept = nullptr;
      if (SUCCEEDED(created->lpVtbl->QueryInterface(created, *c->resultId, &kept))) {
        c->result = static_cast<Result*>(kept);
      }
    }
    return S_OK;
  }

  static constexpr Vtbl kVtbl{&queryInterface, &addRefOf, &releaseOf, &invoke};
};

using EnvironmentCompletion = Completion<wv2::EnvironmentCompletedHandler,
                                         wv2::EnvironmentCompletedHandlerVtbl, wv2::Environment>;
using ControllerCompletion = Completion<wv2::ControllerCompletedHandler,
                                        wv2::ControllerCompletedHandlerVtbl, wv2::Controller>;

}  // namespace edgeview
