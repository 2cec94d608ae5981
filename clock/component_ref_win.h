// Owners of the web view component's objects. A ComponentRef holds one
// reference to one object: each copy takes a reference of its own, and every
// owner gives back exactly the one it holds, once. Operations on an empty
// owner do nothing and return nothing (0, an empty text, an empty owner).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "clock/component_library_win.h"
#include "edgeview/edgeview.h"

namespace tessaly {

// The tag registered for each class index; the component puts it into the
// wrappers it lends to callbacks, so a lent wrapper of the wrong class is
// recognised and refused.
const void* componentClassTag(int classIndex);

// Registers every class index with the component.
void registerComponentClasses();

template <int ClassIndex>
class ComponentRef {
 public:
  ComponentRef() = default;
  ~ComponentRef() { reset(); }
  ComponentRef(const ComponentRef& other) : ref_(other.ref_) {
    if (ref_.handle) component::objectAddRef(ref_.handle, ClassIndex);
  }
  ComponentRef& operator=(const ComponentRef& other) {
    ComponentRef copy(other);
    std::swap(ref_, copy.ref_);
    return *this;
  }
  ComponentRef(ComponentRef&& other) noexcept : ref_(std::exchange(other.ref_, emptyRef())) {}
  ComponentRef& operator=(ComponentRef&& other) noexcept {
    ComponentRef moved(std::move(other));
    std::swap(ref_, moved.ref_);
    return *this;
  }

  bool empty() const { return ref_.handle == nullptr; }
  edgeview_Object* handle() const { return ref_.handle; }

  void reset() {
    edgeview_Object* handle = std::exchange(ref_.handle, nullptr);
    ref_.ops = nullptr;
    if (handle) component::objectRelease(handle, ClassIndex);
  }

  // An empty wrapper for the component to fill; the filled wrapper's
  // reference becomes this owner's.
  edgeview_Ref* fill() {
    reset();
    return &ref_;
  }

  // An owner of the object behind a wrapper the component lends for a call.
  static ComponentRef shareLent(const edgeview_Ref* lent) {
    ComponentRef owner;
    if (lent && lent->handle && lent->ops && lent->classTag == componentClassTag(ClassIndex)) {
      owner.ref_.handle = lent->handle;
      owner.ref_.ops = lent->ops;
      component::objectAddRef(owner.ref_.handle, ClassIndex);
    }
    return owner;
  }

 protected:
  // Entry `index` of the object's operation table, as the operation's type.
  template <typename Operation>
  Operation operation(int index) const {
    return reinterpret_cast<Operation>(ref_.ops[index]);
  }

  // A text the component returned, copied and handed back to it.
  static std::string takeText(char* text) {
    if (!text) return {};
    std::string copy(text);
    component::memFree(text);
    return copy;
  }

 private:
  static edgeview_Ref emptyRef() { return {componentClassTag(ClassIndex), nullptr, nullptr}; }

  edgeview_Ref ref_ = emptyRef();
};

class WebViewRef : public ComponentRef<EDGEVIEW_CLASS_WEBVIEW> {
 public:
  WebViewRef() = default;
  WebViewRef(ComponentRef&& owner) : ComponentRef(std::move(owner)) {}

  static WebViewRef shareLent(const edgeview_Ref* lent) { return ComponentRef::shareLent(lent); }

  std::optional<edgeview_ViewBounds> bounds() const {
    edgeview_ViewBounds b{};
    if (empty() || !operation<edgeview_BoundsOp>(EDGEVIEW_VIEW_GET_BOUNDS)(handle(), &b)) {
      return std::nullopt;
    }
    return b;
  }
  bool setBounds(const edgeview_ViewBounds& bounds) const {
    return !empty() &&
           operation<edgeview_SetBoundsOp>(EDGEVIEW_VIEW_SET_BOUNDS)(handle(), &bounds) != 0;
  }
  bool navigate(const std::string& address) const {
    return !empty() &&
           operation<edgeview_NavigateOp>(EDGEVIEW_VIEW_NAVIGATE)(handle(), address.c_str()) != 0;
  }
  // Runs `script` (UTF-8) in the page; its result is not reported.
  bool executeScript(const std::string& script) const {
    return !empty() && operation<edgeview_ScriptOp>(EDGEVIEW_VIEW_EXECUTE_SCRIPT)(
                           handle(), script.c_str()) != 0;
  }
  std::string source() const {
    return empty() ? std::string()
                   : takeText(operation<edgeview_TextOp>(EDGEVIEW_VIEW_SOURCE)(handle()));
  }
  std::optional<edgeview_ViewSettings> settings() const {
    edgeview_ViewSettings s{};
    if (empty() || !operation<edgeview_GetSettingsOp>(EDGEVIEW_VIEW_GET_SETTINGS)(handle(), &s)) {
      return std::nullopt;
    }
    return s;
  }
  bool putSettings(const edgeview_ViewSettings& settings) const {
    return !empty() &&
           operation<edgeview_PutSettingsOp>(EDGEVIEW_VIEW_PUT_SETTINGS)(handle(), &settings) != 0;
  }
  bool close() const {
    return !empty() && operation<edgeview_ActionOp>(EDGEVIEW_VIEW_CLOSE)(handle()) != 0;
  }
  bool setVisible(bool visible) const {
    return !empty() &&
           operation<edgeview_FlagOp>(EDGEVIEW_VIEW_SET_VISIBLE)(handle(), visible ? 1 : 0) != 0;
  }
  bool setBrowserControlsEnabled(bool enabled) const {
    return !empty() && operation<edgeview_FlagOp>(EDGEVIEW_VIEW_SET_BROWSER_CONTROLS)(
                           handle(), enabled ? 1 : 0) != 0;
  }
  // The window's DPI / 96; false where the runtime can't take it and keeps its own.
  bool setRasterizationScale(double scale) const {
    return !empty() &&
           operation<edgeview_ScaleOp>(EDGEVIEW_VIEW_SET_RASTERIZATION_SCALE)(handle(), scale) != 0;
  }
  // The view's window moved on the screen.
  bool notifyParentMoved() const {
    return !empty() &&
           operation<edgeview_ActionOp>(EDGEVIEW_VIEW_NOTIFY_PARENT_MOVED)(handle()) != 0;
  }
  // 0xAARRGGBB, alpha 0 or 255.
  bool setDefaultBackground(uint32_t argb) const {
    return !empty() &&
           operation<edgeview_ColorOp>(EDGEVIEW_VIEW_SET_DEFAULT_BACKGROUND)(handle(), argb) != 0;
  }
};

class EnvironmentRef : public ComponentRef<EDGEVIEW_CLASS_ENVIRONMENT> {
 public:
  // A new browser environment on `options`; empty when the component cannot
  // make one (no runtime, a failing runtime).
  static EnvironmentRef create(const edgeview_EnvironmentOptions& options) {
    EnvironmentRef environment;
    component::createEnvironment(options, *environment.fill());
    return environment;
  }

  // A web view in creation.parent; `handler` hears of it (and of its later
  // events) and must outlive it.
  WebViewRef createWebView(const edgeview_WebViewCreation& creation,
                           edgeview_Handler& handler) const {
    WebViewRef view;
    if (!empty()) {
      operation<edgeview_CreateWebViewOp>(EDGEVIEW_ENV_CREATE_WEBVIEW)(handle(), &creation,
                                                                       &handler, view.fill());
    }
    return view;
  }
  // An update installed another runtime since this environment started.
  bool runtimeReplaced() const {
    return !empty() && operation<edgeview_ActionOp>(EDGEVIEW_ENV_RUNTIME_REPLACED)(handle()) != 0;
  }
  std::string browserVersion() const {
    return empty() ? std::string()
                   : takeText(operation<edgeview_TextOp>(EDGEVIEW_ENV_BROWSER_VERSION)(handle()));
  }
};

}  // namespace tessaly
