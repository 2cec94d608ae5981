// The component's objects behind the handles: an environment and its web
// views, with their operation tables and reference counts.
#pragma once

#include <windows.h>

#include <string>

#include "edgeview/edgeview.h"
#include "edgeview/webview2_abi.h"

namespace edgeview {

class Object {
 public:
  explicit Object(int classIndex);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int classIndex() const { return classIndex_; }
  edgeview_Object* handle() { return reinterpret_cast<edgeview_Object*>(this); }
  void addReference() { ++references_; }
  void releaseReference();

  // The live object behind `handle` when it is of class `classIndex`; null
  // for 0, for a handle already released and for a mismatched class.
  static Object* find(edgeview_Object* handle, int classIndex);

 private:
  const int classIndex_;
  unsigned long references_ = 1;
};

// The tags the caller registered per class, put into the wrappers that the
// component builds for callbacks.
void registerClassTag(int classIndex, const void* tag);
const void* classTag(int classIndex);

class EnvironmentObject final : public Object {
 public:
  // `runtimeFolder`: the folder of the runtime it was started from.
  EnvironmentObject(wv2::ComRef<wv2::Environment> environment, std::wstring runtimeFolder);
  static const edgeview_Op* operations();
  wv2::Environment* environment() const { return environment_.get(); }
  const std::wstring& runtimeFolder() const { return runtimeFolder_; }

 private:
  wv2::ComRef<wv2::Environment> environment_;
  std::wstring runtimeFolder_;
};

class NavigationSink;

class WebViewObject final : public Object {
 public:
  WebViewObject(wv2::ComRef<wv2::Controller> controller, edgeview_Handler* handler);
  ~WebViewObject() override;
  static const edgeview_Op* operations();

  // Closes the runtime's web view; the interfaces are let go only with the
  // object itself.
  void close();
  bool closed() const { return closed_; }
  wv2::Controller* controller() const { return controller_.get(); }
  wv2::WebView* webView() const { return webView_.get(); }
  wv2::Settings* settings() const { return settings_.get(); }
  wv2::Settings3* settings3() const { return settings3_.get(); }
  // Tells the handler, from inside the runtime's callback.
  void navigationCompleted(bool success, int webErrorStatus);
  // A borrowed wrapper of this object, as callbacks receive it.
  edgeview_Ref borrowedRef();

 private:
  wv2::ComRef<wv2::Controller> controller_;
  wv2::ComRef<wv2::WebView> webView_;
  wv2::ComRef<wv2::Settings> settings_;
  wv2::ComRef<wv2::Settings3> settings3_;  // absent on runtimes before its version
  NavigationSink* sink_ = nullptr;
  EventRegistrationToken navigationToken_{};
  edgeview_Handler* handler_;
  bool closed_ = false;
};

// UTF-8 in, UTF-16 out, and back into a buffer that edgeview_MemFree frees.
std::wstring toWide(const char* utf8);
char* toOwnedUtf8(const wchar_t* wide);

}  // namespace edgeview
