// The window-style object of the product's skin library (Skinlet.dll): the
// setup's frame and pages hand it their header statics, group boxes, radio
// buttons, check boxes and buttons, and it paints them in the product's
// style. Shared by the setup and the library; the library exports
//   extern "C" IWindowStyle* __cdecl GetWindowStyle(void);
// under the plain name "GetWindowStyle" and keeps the object for the life of
// the process. Only Windows types cross it; no C++ runtime object does.
#ifndef WIZARD_WIN32_WINDOW_STYLE_H_
#define WIZARD_WIN32_WINDOW_STYLE_H_

#include <windows.h>

// What a handed-over window is to the page.
enum WindowStyleRole {
  kStyleFrame = 0,     // the wizard's frame window
  kStyleHeader = 1,    // a header static on the white band
  kStyleGroupBox = 2,
  kStyleRadio = 3,
  kStyleCheckBox = 4,
  kStyleButton = 5,    // a push button (Previous, Next, Abort, Browse, Finish)
};

// Version of this interface; GetVersion answers it so that a setup can pass
// over a library made for another one.
#define WINDOW_STYLE_VERSION 1

struct IWindowStyle {
  virtual int __stdcall GetVersion() = 0;
  // Takes the window over for painting (the library subclasses it). The
  // window keeps its id, text, state and notifications; TRUE when attached.
  virtual BOOL __stdcall Attach(HWND window, int role) = 0;
  // Gives the window back its own painting; the library does this itself
  // when the window is destroyed.
  virtual void __stdcall Detach(HWND window) = 0;
};

typedef IWindowStyle*(__cdecl* GetWindowStyleFunction)(void);

#endif  // WIZARD_WIN32_WINDOW_STYLE_H_
