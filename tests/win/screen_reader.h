// What a screen reader hears of a window, for the tests of our windows: its
// client object's name, role, state and value, asked through the
// accessibility interface as a reader does.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

#include "base/text_win.h"

namespace tessaly::testing {

struct Heard {
  std::string name;
  long role = 0;
  long state = 0;
  std::string value;
};

inline std::string fromBstr(BSTR text) {
  std::string out = text ? narrow(std::wstring(text, SysStringLen(text))) : std::string();
  SysFreeString(text);
  return out;
}

inline Heard hear(HWND window, long child = CHILDID_SELF) {
  Heard heard;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      !object) {
    return heard;
  }
  VARIANT id;
  VariantInit(&id);
  id.vt = VT_I4;
  id.lVal = child;
  BSTR text = nullptr;
  if (object->get_accName(id, &text) == S_OK) heard.name = fromBstr(text);
  VARIANT answer;
  VariantInit(&answer);
  if (SUCCEEDED(object->get_accRole(id, &answer)) && answer.vt == VT_I4) heard.role = answer.lVal;
  VariantClear(&answer);
  if (SUCCEEDED(object->get_accState(id, &answer)) && answer.vt == VT_I4) heard.state = answer.lVal;
  VariantClear(&answer);
  text = nullptr;
  if (object->get_accValue(id, &text) == S_OK) heard.value = fromBstr(text);
  object->Release();
  return heard;
}

}  // namespace tessaly::testing
