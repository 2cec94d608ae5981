// The macros the hand-made declarations of the runtime's interfaces share
// (webview2_abi.h, webview2_refusals_abi.h): IUnknown's three slots, an
// interface as a pointer to its method table, and the check of a slot's
// place. Each header includes this one and undefines nothing of it, so that
// every declaration is written, and checked, the same way.
#pragma once

#include <cstddef>

// IUnknown's methods, slots 0, 1 and 2 of every table.
#define EDGEVIEW_UNKNOWN_SLOTS(Self)                                 \
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Self*, REFIID, void**); \
  ULONG(STDMETHODCALLTYPE* AddRef)(Self*);                           \
  ULONG(STDMETHODCALLTYPE* Release)(Self*)

// The interface `Name`: an object whose first member points to NameVtbl.
#define EDGEVIEW_DECLARE_INTERFACE(Name) \
  struct Name##Vtbl;                     \
  struct Name {                          \
    const Name##Vtbl* lpVtbl;            \
  }

// A dropped or reordered slot would otherwise show only as a crash against the
// real runtime, never against a stand-in built from these same declarations.
#define EDGEVIEW_SLOT(Vtbl, Member, Index) \
  static_assert(offsetof(Vtbl, Member) == (Index) * sizeof(void*), #Vtbl "::" #Member)
