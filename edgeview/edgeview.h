/*
 * edgeview.dll: the WebView2 runtime behind seven plain C exports.
 *
 * Objects of the component are reached through wrappers (edgeview_Ref): the
 * caller's class tag, an opaque handle and the object's operation table.
 * Operation k of an object is entry k of its table, called with the handle
 * first. A wrapper whose handle is NULL is empty; the caller does not call
 * operations on it.
 *
 * References. Every wrapper the component fills (an out parameter) holds one
 * reference: the caller gives it back with edgeview_ObjectRelease exactly
 * once. A wrapper the component hands to a callback is borrowed for the
 * duration of the call; take edgeview_ObjectAddRef to keep a copy. An object
 * lives while any reference does; releasing one reference leaves the other
 * wrappers of the same object usable.
 *
 * Threads. Everything happens on the thread that created the environment, the
 * user-interface thread, which must pump messages. Creating an environment or
 * a web view waits for the runtime while pumping that thread's messages (at
 * most EDGEVIEW_CREATION_TIMEOUT_MS each) and returns with the wrapper filled,
 * or empty on failure. Such a creation made from inside a callback that the
 * runtime is delivering fails at once instead of nesting a wait there.
 *
 * Texts are UTF-8, zero-terminated. Texts returned by operations are owned by
 * the caller and freed with edgeview_MemFree. Booleans are 32-bit 0 or 1.
 *
 * Exports use the C calling convention; operation-table and handler entries
 * use EDGEVIEW_OP (WINAPI). Only a 64-bit build exists.
 */
#ifndef EDGEVIEW_EDGEVIEW_H
#define EDGEVIEW_EDGEVIEW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef EDGEVIEW_BUILDING
#define EDGEVIEW_API __declspec(dllexport)
#else
#define EDGEVIEW_API
#endif
#define EDGEVIEW_CALL __cdecl
#define EDGEVIEW_OP __stdcall

#define EDGEVIEW_CREATION_TIMEOUT_MS 15000

/* Class indices, passed with every registration, add-reference and release. */
enum {
  EDGEVIEW_CLASS_ENVIRONMENT = 0,
  EDGEVIEW_CLASS_WEBVIEW = 1,
  /* 2 to 15 are accepted by edgeview_RegisterClass and reserved. */
  EDGEVIEW_CLASS_COUNT = 16
};

typedef struct edgeview_Object edgeview_Object; /* opaque */

/* An operation-table entry; cast it to the operation's own type below. */
typedef void(EDGEVIEW_OP* edgeview_Op)(void);

typedef struct edgeview_Ref {
  const void* classTag;    /* the caller's; copied from the registered wrapper */
  edgeview_Object* handle; /* NULL: empty */
  const edgeview_Op* ops;  /* the object's operation table */
} edgeview_Ref;

/* Options of a new environment: four texts and an integer. Only
 * userDataFolder is read; the others are reserved and must be NULL or 0. */
typedef struct edgeview_EnvironmentOptions {
  const char* reserved1;
  const char* userDataFolder; /* the browser's profile data; NULL: the runtime's default */
  const char* reserved3;
  const char* reserved4;
  int32_t reserved5;
} edgeview_EnvironmentOptions;

/* Where a new web view goes: a child of `parent` at the given client-area
 * bounds. flags is reserved (0). profileName (UTF-8) names the browser
 * profile inside userDataFolder where the runtime takes controller options;
 * NULL, empty or an older runtime: the environment's default profile. */
typedef struct edgeview_WebViewCreation {
  void* parent; /* HWND */
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  int32_t flags;
  const char* profileName;
} edgeview_WebViewCreation;

typedef struct edgeview_ViewBounds {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
} edgeview_ViewBounds;

/* Fifteen words: the browser's own switches, 1 on and 0 off. Reading fills
 * every word; writing sets words 0 to 9 (word 9 only where the runtime has
 * it) and ignores the reserved ones. */
typedef struct edgeview_ViewSettings {
  int32_t scriptEnabled;                 /* 0 */
  int32_t webMessageEnabled;             /* 1 */
  int32_t defaultScriptDialogsEnabled;   /* 2: alert(), confirm(), prompt() boxes */
  int32_t statusBarEnabled;              /* 3 */
  int32_t devToolsEnabled;               /* 4 */
  int32_t defaultContextMenusEnabled;    /* 5: the right-click menu */
  int32_t hostObjectsAllowed;            /* 6 */
  int32_t zoomControlEnabled;            /* 7: Ctrl+wheel, Ctrl+plus/minus */
  int32_t builtInErrorPageEnabled;       /* 8 */
  int32_t browserAcceleratorKeysEnabled; /* 9: F5, Ctrl+F, Ctrl+P...; reads 1 where unsupported */
  int32_t reserved[5];                   /* 10 to 14: read as 0 */
} edgeview_ViewSettings;

/* Every web view the component makes refuses new windows (window.open, a
 * target=_blank link, Shift+click: no window opens) and downloads, from its
 * creation on. */

/* ---- Environment (class 0): three operations ---- */
enum {
  /* Makes a web view in creation->parent and fills *webView (one reference),
   * or leaves it empty. handler->created runs with the new web view before
   * this returns. Returns 1 when a web view was made. */
  EDGEVIEW_ENV_CREATE_WEBVIEW = 0,
  /* The runtime's version text (free with edgeview_MemFree), or NULL. */
  EDGEVIEW_ENV_BROWSER_VERSION = 1,
  /* () -> 1 when a new environment would start another runtime than this
   * one's (an update installed a new version meanwhile), 0 otherwise. The
   * runtime wants the old browser gone before a new one starts on the same
   * data folder: release this environment and its web views first. */
  EDGEVIEW_ENV_RUNTIME_REPLACED = 2,
  EDGEVIEW_ENV_OPERATION_COUNT = 3
};

/* ---- Web view (class 1): fifty-seven operations ---- */
enum {
  EDGEVIEW_VIEW_GET_BOUNDS = 0,    /* (edgeview_ViewBounds* out) -> 1 when read */
  EDGEVIEW_VIEW_SET_BOUNDS = 1,    /* (const edgeview_ViewBounds*) -> 1 when set */
  EDGEVIEW_VIEW_NAVIGATE = 3,      /* (const char* address) -> 1 when started */
  EDGEVIEW_VIEW_SOURCE = 4,        /* () -> the current address (edgeview_MemFree) or NULL */
  EDGEVIEW_VIEW_GET_SETTINGS = 10, /* (edgeview_ViewSettings* out) -> 1 when read */
  EDGEVIEW_VIEW_PUT_SETTINGS = 11, /* (const edgeview_ViewSettings*) -> 1 when written */
  /* () -> 1. Closes the view: its window goes, the browser processes end
   * once no view of theirs is left, and every later operation does nothing.
   * The wrapper still has to be released. */
  EDGEVIEW_VIEW_CLOSE = 22,
  /* (int32_t enabled) -> 1 when set. The browser's own controls together:
   * developer tools, status bar, zoom control and browser accelerator keys. */
  EDGEVIEW_VIEW_SET_BROWSER_CONTROLS = 27,
  /* (const char* script) -> 1 when handed to the page. Runs the script in
   * the page's top document, after the page's own scripts of the moment; its
   * result is not reported. A page still loading may not have the script's
   * objects yet. */
  EDGEVIEW_VIEW_EXECUTE_SCRIPT = 29,
  /* (uint32_t argb) -> 1 when set. The colour the view shows where the page
   * has not painted yet; alpha 0 or 255 only. 0 where the runtime is too old
   * to have it. */
  EDGEVIEW_VIEW_SET_DEFAULT_BACKGROUND = 45,
  /* (int32_t visible) -> 1 when set. An invisible view stops rendering and
   * lowers its memory; its page keeps running. */
  EDGEVIEW_VIEW_SET_VISIBLE = 50,
  /* (double scale) -> 1 when set. The view rasterizes at this scale (the
   * window's DPI / 96) from now on, rather than at the one it reads from the
   * monitor under it. 0 where the runtime is too old to have it. */
  EDGEVIEW_VIEW_SET_RASTERIZATION_SCALE = 51,
  /* () -> 1 when told. The view's window or one of its ancestors moved on
   * the screen: the runtime places its own pop-ups and accessibility
   * information from this. */
  EDGEVIEW_VIEW_NOTIFY_PARENT_MOVED = 52,
  /* Every other entry below the count is reserved and returns 0. */
  EDGEVIEW_VIEW_OPERATION_COUNT = 57
};

typedef struct edgeview_Handler edgeview_Handler;

typedef int32_t(EDGEVIEW_OP* edgeview_CreateWebViewOp)(edgeview_Object* environment,
                                                       const edgeview_WebViewCreation* creation,
                                                       edgeview_Handler* handler,
                                                       edgeview_Ref* webView);
typedef char*(EDGEVIEW_OP* edgeview_TextOp)(edgeview_Object* object);
typedef int32_t(EDGEVIEW_OP* edgeview_BoundsOp)(edgeview_Object* webView,
                                                edgeview_ViewBounds* bounds);
typedef int32_t(EDGEVIEW_OP* edgeview_SetBoundsOp)(edgeview_Object* webView,
                                                   const edgeview_ViewBounds* bounds);
typedef int32_t(EDGEVIEW_OP* edgeview_NavigateOp)(edgeview_Object* webView, const char* address);
typedef int32_t(EDGEVIEW_OP* edgeview_ScriptOp)(edgeview_Object* webView, const char* script);
typedef int32_t(EDGEVIEW_OP* edgeview_GetSettingsOp)(edgeview_Object* webView,
                                                     edgeview_ViewSettings* settings);
typedef int32_t(EDGEVIEW_OP* edgeview_PutSettingsOp)(edgeview_Object* webView,
                                                     const edgeview_ViewSettings* settings);
typedef int32_t(EDGEVIEW_OP* edgeview_ActionOp)(edgeview_Object* webView);
typedef int32_t(EDGEVIEW_OP* edgeview_FlagOp)(edgeview_Object* webView, int32_t flag);
typedef int32_t(EDGEVIEW_OP* edgeview_ColorOp)(edgeview_Object* webView, uint32_t argb);
typedef int32_t(EDGEVIEW_OP* edgeview_ScaleOp)(edgeview_Object* webView, double scale);

/* ---- Event handlers ----
 * A handler object is a table pointer followed by the owner's data; the
 * component passes the object back as `self`. It must outlive every web view
 * created with it. Entries 0 and 1 are the owner's own (the component never
 * calls them). Entries 4 to 27 are reserved for later events: this component
 * calls none of them, and they may be NULL. Calls arrive on the UI thread. */
typedef struct edgeview_HandlerTable {
  void(EDGEVIEW_OP* destroy)(edgeview_Handler* self);                 /* 0 */
  edgeview_Handler*(EDGEVIEW_OP* copy)(const edgeview_Handler* self); /* 1 */
  /* 2: the web view exists; `webView` is borrowed. May be NULL. */
  void(EDGEVIEW_OP* created)(edgeview_Handler* self, const edgeview_Ref* webView);
  /* 3: a navigation ended, successfully or not (webErrorStatus 0 when not
   * known). Delivered from inside a runtime callback. May be NULL. */
  void(EDGEVIEW_OP* navigationCompleted)(edgeview_Handler* self, const edgeview_Ref* webView,
                                         int32_t isSuccess, int32_t webErrorStatus);
  edgeview_Op reserved[24]; /* 4 to 27 */
} edgeview_HandlerTable;

struct edgeview_Handler {
  const edgeview_HandlerTable* table;
};

/* ---- The seven exports ---- */

/* Records wrapper->classTag for classIndex (0 to 15) so that wrappers the
 * component builds for callbacks carry the caller's tag. Call once per class
 * before the first environment. */
EDGEVIEW_API void EDGEVIEW_CALL edgeview_RegisterClass(const edgeview_Ref* wrapper,
                                                       int32_t classIndex);

/* Finds the installed runtime, starts a browser environment on
 * options->userDataFolder and fills *environment (one reference), or leaves it
 * empty when there is no runtime or it fails. Returns 1 when filled. */
EDGEVIEW_API int32_t EDGEVIEW_CALL
edgeview_CreateEnvironment(const edgeview_EnvironmentOptions* options, edgeview_Ref* environment);

/* Gives back one reference. A NULL handle, an unknown handle or a class index
 * that is not the object's own is ignored. */
EDGEVIEW_API void EDGEVIEW_CALL edgeview_ObjectRelease(edgeview_Object* handle, int32_t classIndex);
/* Takes one more reference, under the same rules. */
EDGEVIEW_API void EDGEVIEW_CALL edgeview_ObjectAddRef(edgeview_Object* handle, int32_t classIndex);

/* Frees a text returned by an operation; NULL is ignored. */
EDGEVIEW_API void EDGEVIEW_CALL edgeview_MemFree(void* text);

/* 1 when a usable WebView2 runtime is there, found as edgeview_CreateEnvironment
 * finds it, 0 otherwise. In this order:
 * - a fixed-version runtime in the folder named by the variable
 *   WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, then by the administrator's policy
 *   BrowserExecutableFolder (HKLM before HKCU, under
 *   Software\Policies\Microsoft\Edge\WebView2\BrowserExecutableFolder; the value
 *   named after the program's executable before the one named "*"); a folder
 *   counts when it holds EBWebView\x64\EmbeddedBrowserWebView.dll and is not
 *   the Edge browser's own ("\Edge\Application\"); relative ones are taken
 *   from the program's folder;
 * - the folder "WebView2" beside the program, likewise;
 * - the installed runtime, channel by channel (stable, beta, dev, canary),
 *   machine-wide before per user: the folder named by "EBWebView" under
 *   EdgeUpdate\ClientState, of version 86.0.616.0 or later, holding
 *   EBWebView\x64\EmbeddedBrowserWebView.dll, unless the channel's version
 *   value "pv" under EdgeUpdate\Clients is empty or 0.0.0.0 (uninstalled). */
EDGEVIEW_API int32_t EDGEVIEW_CALL edgeview_CheckRuntime(void);

/* The HRESULT that the last edgeview_CreateEnvironment or web view creation
 * failed with: the runtime's own, HRESULT_FROM_WIN32(ERROR_TIMEOUT) for a
 * creation that never completed, or the load error of the runtime's library.
 * 0 when that creation succeeded or found no runtime. */
EDGEVIEW_API int32_t EDGEVIEW_CALL edgeview_LastCreationError(void);

/* What the component passed over and why, and each creation attempt with its
 * result, since the last call: UTF-8 lines, each ending in "\n", for the
 * program's log (free with edgeview_MemFree); NULL when there is none. */
EDGEVIEW_API char* EDGEVIEW_CALL edgeview_TakeNotes(void);

/* The exports' types, for loading the library at run time. */
typedef void(EDGEVIEW_CALL* edgeview_RegisterClassFn)(const edgeview_Ref*, int32_t);
typedef int32_t(EDGEVIEW_CALL* edgeview_CreateEnvironmentFn)(const edgeview_EnvironmentOptions*,
                                                             edgeview_Ref*);
typedef void(EDGEVIEW_CALL* edgeview_ObjectReleaseFn)(edgeview_Object*, int32_t);
typedef void(EDGEVIEW_CALL* edgeview_ObjectAddRefFn)(edgeview_Object*, int32_t);
typedef void(EDGEVIEW_CALL* edgeview_MemFreeFn)(void*);
typedef int32_t(EDGEVIEW_CALL* edgeview_CheckRuntimeFn)(void);
typedef int32_t(EDGEVIEW_CALL* edgeview_LastCreationErrorFn)(void);
typedef char*(EDGEVIEW_CALL* edgeview_TakeNotesFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* EDGEVIEW_EDGEVIEW_H */
