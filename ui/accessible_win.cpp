/*
 * Answers WM_GETOBJECT for a control's client area with a COM object wrapped around the system's
 * standard one. answerGetObject builds both, gives the reader its reference and drops its own, so
 * the reader's references then decide how long the wrapper lives. Questions the control can answer
 * look it up again from the window handle, and the inner object fills in where the control has
 * nothing to say. Items count from 1 on the reader's side and from 0 on the control's. The notify
 * functions send events for the same client object, with the same item numbers.
 */
#include "ui/accessible_win.h"

#include <oleacc.h>

#include <atomic>
#include <memory>

#include "base/system_library_win.h"
#include "base/text_win.h"

namespace tessaly {

namespace {

// A BSTR for a reader, or null for an empty text (the reader then hears none).
BSTR makeBstr(const std::string& text) {
  if (text.empty()) return nullptr;
  const std::wstring wide = widen(text);
  // The length is passed explicitly and the text copied, so `wide` may go. A failed allocation is
  // null too, which callers treat like an empty text.
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// CHILDID_SELF is 0 and items start at 1, so no child is both. A VARIANT of another type is
// neither and goes to the inner object.
bool isSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The wrapper: every question about the control itself goes first to the
// control, then to the system's object; questions about an item are the
// control's alone.
class AccessibleControl final : public IAccessible {
 public:
  // Takes over the caller's reference to `inner` without an AddRef; the last Release gives it
  // back.
  AccessibleControl(HWND window, IAccessible* inner, AccessibleLookup lookup)
      : window_(window), inner_(inner), lookup_(lookup) {}
  // A copy would release `inner_` a second time.
  AccessibleControl(const AccessibleControl&) = delete;
  AccessibleControl& operator=(const AccessibleControl&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object may be gone by the return below.
    const ULONG left = --references_;
    if (left == 0) {
      // The last reference: COM's counting owned the object until now.
      const std::unique_ptr<AccessibleControl> self(this);
      // `self` deletes the wrapper only at the end of this block, so `inner_` can still be read
      // here.
      inner_->Release();
    }
    return left;
  }

  // IDispatch: readers use IAccessible's own methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return inner_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* error,
                                   UINT* argumentError) override {
    return inner_->Invoke(id, iid, locale, flags, params, result, error, argumentError);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    // With no items, or with the control gone, the count is the system's.
    if (const int items = itemCount(); items > 0) {
      *count = items;
      return S_OK;
    }
    return inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    if (isItem(child)) {
      *out = nullptr;
      return S_FALSE;  // an item is an element of the control, not an object
    }
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    // Building the strings can throw, and no exception may cross a COM call.
    try {
      if (isItem(child)) {
        *name = makeBstr(source()->accessibleItem(child.lVal - 1).name);
        return *name ? S_OK : S_FALSE;
      }
      // An empty name gives a null BSTR and falls through to the system's name below.
      if (isSelf(child) && source()) {
        if (BSTR own = makeBstr(source()->accessibleName())) {
          *name = own;
          return S_OK;
        }
      }
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return inner_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
      if (isSelf(child) && source()) {
        if (BSTR own = makeBstr(source()->accessibleValue())) {
          *value = own;
          return S_OK;
        }
      }
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // Items carry no value of their own, and the inner object does not know their numbers.
    if (isItem(child)) return S_FALSE;
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (isItem(child)) {
      if (!description) return E_POINTER;
      *description = nullptr;
      return S_FALSE;
    }
    return inner_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    // 0 stands for "no role given": a control or an item that reports it gets the system's role.
    long own = 0;
    if (isItem(child)) {
      own = source()->accessibleItem(child.lVal - 1).role;
    } else if (isSelf(child) && source()) {
      own = source()->accessibleRole();
    }
    if (own == 0) return inner_->get_accRole(child, role);
    // An out-parameter may arrive uninitialised, so it is initialised, not cleared: VariantClear
    // could free garbage.
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = own;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    if (isItem(child)) {
      VariantInit(state);
      state->vt = VT_I4;
      state->lVal = source()->accessibleItem(child.lVal - 1).state;
      return S_OK;
    }
    // The system is asked first because the control edits its bits instead of replacing them.
    const HRESULT hr = inner_->get_accState(child, state);
    if (SUCCEEDED(hr) && isSelf(child) && source()) {
      // A state that is not a number counts as 0; VariantClear then frees whatever the inner
      // object had put there.
      const long system = state->vt == VT_I4 ? state->lVal : 0;
      VariantClear(state);
      state->vt = VT_I4;
      state->lVal = source()->accessibleState(system);
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    if (isItem(child)) return plainNothing(help);
    return inner_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (isItem(child)) return plainNothing(shortcut);
    return inner_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    // Only while the window itself has the keyboard focus does an item count as focused. An answer
    // of 0 equals CHILDID_SELF and names the control.
    if (itemCount() > 0 && GetFocus() == window_) {
      VariantInit(focus);
      focus->vt = VT_I4;
      focus->lVal = source()->accessibleFocusItem();
      return S_OK;
    }
    return inner_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return inner_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (isItem(child)) return plainNothing(action);
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (isItem(child)) {
      if (!left || !top || !width || !height) return E_POINTER;
      // Only the corner needs converting; the size stays. With the client area at screen (300,
      // 200), an item at (80, 0) sized 80 by 30 is reported as 380, 200, 80, 30.
      const Rect r = source()->accessibleItem(child.lVal - 1).bounds;
      POINT origin{r.left, r.top};
      ClientToScreen(window_, &origin);
      *left = origin.x;
      *top = origin.y;
      *width = r.width;
      *height = r.height;
      return S_OK;
    }
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    if (!child) return E_POINTER;
    if (const int items = itemCount(); items > 0) {
      POINT p{x, y};
      ScreenToClient(window_, &p);
      // The right and bottom edges are exclusive, so items that touch do not overlap. With items
      // spanning 0 to 80 and 80 to 160, x = 80 misses the first and hits the second, i = 1,
      // reported as child 2.
      for (int i = 0; i < items; ++i) {
        const Rect r = source()->accessibleItem(i).bounds;
        if (p.x >= r.left && p.x < r.left + r.width && p.y >= r.top && p.y < r.top + r.height) {
          VariantInit(child);
          child->vt = VT_I4;
          child->lVal = i + 1;
          return S_OK;
        }
      }
    }
    // Points outside the items are the system's to answer.
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  // Readers cannot change the name or the value through this object.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Null once the window or its control is gone, which a reader holding the object can meet at any
  // time. Test the result, or call isItem or itemCount first: with a null source the count is 0
  // and no child is an item.
  const AccessibleSource* source() const { return IsWindow(window_) ? lookup_(window_) : nullptr; }
  int itemCount() const {
    const AccessibleSource* s = source();
    return s ? s->accessibleItemCount() : 0;
  }
  // With three items, 1 to 3 pass and 0 and 4 do not. Callers subtract 1 for the control's index.
  bool isItem(const VARIANT& child) const {
    return child.vt == VT_I4 && child.lVal > 0 && child.lVal <= itemCount();
  }
  // The answer for an item's help, shortcut and default action: success, but nothing to tell.
  static HRESULT plainNothing(BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
  }

  HWND window_;
  IAccessible* inner_;  // one reference, released with the wrapper
  AccessibleLookup lookup_;
  // Starts at 1 for the creator, who must call Release once.
  std::atomic<ULONG> references_{1};
};

}  // namespace

bool answerGetObject(HWND window, WPARAM wParam, LPARAM lParam, AccessibleLookup lookup,
                     LRESULT& result) {
  // Object identifiers are signed 32-bit values and OBJID_CLIENT is negative, so only the low half
  // of a 64-bit lParam is compared.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return false;
  // oleacc is no KnownDLL: a load-time import would be looked for beside the
  // program first. Without it the window answers as a plain one.
  static auto* const createStandard = systemFunction<decltype(CreateStdAccessibleObject)>(
      SystemDll::kOleAcc, "CreateStdAccessibleObject");
  static auto* const resultFromObject =
      systemFunction<decltype(LresultFromObject)>(SystemDll::kOleAcc, "LresultFromObject");
  // Both lookups are static, so they run once and a failure also holds for the rest of the
  // process.
  if (!createStandard || !resultFromObject) return false;
  IAccessible* inner = nullptr;
  if (FAILED(createStandard(window, OBJID_CLIENT, IID_IAccessible,
                            reinterpret_cast<void**>(&inner))) ||
      !inner) {
    return false;
  }
  std::unique_ptr<AccessibleControl> made;
  try {
    made = std::make_unique<AccessibleControl>(window, inner, lookup);
  } catch (...) {
    // No wrapper exists yet to own `inner`, so its reference is given back by hand.
    inner->Release();
    return false;
  }
  // From here the object counts its own references: LresultFromObject takes
  // one for the reader, and ours goes with the wrapper's Release.
  AccessibleControl* wrapper = made.release();
  // The count goes from 1 to 2 when the reader's reference is taken, and back to 1 with our
  // Release. If the call is refused, Release reaches 0 and frees the wrapper together with
  // `inner`.
  result = resultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(wrapper));
  wrapper->Release();
  // A cookie is positive; a refusal is an error code, negative as an LRESULT.
  return result > 0;
}

// Sends both events, so the caller need not know whether the change shows in the state or in the
// value.
void notifyAccessibleState(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

// `item` goes out as the child id, the number the reader then passes to get_accName and the
// others.
void notifyAccessibleSelection(HWND window, int item) {
  NotifyWinEvent(EVENT_OBJECT_SELECTION, window, OBJID_CLIENT, item);
}

// `item` should match what accessibleFocusItem returns, since get_accFocus reports that number
// when asked.
void notifyAccessibleFocus(HWND window, int item) {
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, item);
}

}  // namespace tessaly
