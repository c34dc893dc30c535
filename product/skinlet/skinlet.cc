// Skinlet.dll: the product's skin library. Its window-style object takes over
// the painting of the setup's header statics, group boxes, radio buttons,
// check boxes and push buttons and draws them in the product's look: flat
// rounded buttons in the product's blue with white text, round and square
// glyphs in the same blue, group boxes with a blue title and line, headers in
// a bold dark blue. Only painting changes: the controls keep their ids,
// texts, check states, clicks, keyboard and notifications, because every
// message but the painting ones still reaches the control's own procedure.
//
// The drawing calls (pens, brushes, shapes, text) are not checked one by one:
// one that fails leaves its stroke out of this paint and nothing else
// depends on it; the next paint draws it again.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "wizard/win32/window_style.h"

namespace {

// The product's colours.
const COLORREF kBlue = RGB(0x1E, 0x64, 0xC8);
const COLORREF kBlueHot = RGB(0x3C, 0x82, 0xE6);
const COLORREF kBluePressed = RGB(0x14, 0x48, 0x96);
const COLORREF kBlueDark = RGB(0x0E, 0x32, 0x6E);  // headers, the default button's ring
const COLORREF kBlueLight = RGB(0xDC, 0xE8, 0xFA);  // glyph fill under the mouse or pressed
const COLORREF kBlueLine = RGB(0x8C, 0xB4, 0xE6);   // group box line
const COLORREF kText = RGB(0x1E, 0x28, 0x37);
const COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kDisabledFill = RGB(0xD2, 0xD6, 0xDC);
const COLORREF kDisabledLine = RGB(0xA5, 0xAA, 0xB4);
const COLORREF kDisabledText = RGB(0x8C, 0x91, 0x9B);

// Subclass id of the library's painting.
const UINT_PTR kSubclassId = 0x534B4E31;  // "SKN1"

enum class Painter { kFrame, kHeader, kGroupBox, kRadio, kCheckBox, kPushButton };

// What the library keeps per attached window.
struct Skinned {
  Painter painter;
  bool hot = false;       // the mouse is over it
  bool tracking = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
};

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t class_name[32] = {};
  if (GetClassNameW(window, class_name, 32) == 0) return false;
  return lstrcmpiW(class_name, name) == 0;
}

// The painter for a window handed over in `role`: the control's real kind
// decides among the button kinds, so a page that hands a check box as a
// button still gets a check box. None (false) for windows the library cannot
// paint without changing what they do: owner-drawn buttons, picture statics.
bool ChoosePainter(HWND window, int role, Painter* painter) {
  LONG style = GetWindowLongW(window, GWL_STYLE);
  switch (role) {
    case kStyleFrame:
      *painter = Painter::kFrame;
      return true;
    case kStyleHeader: {
      if (!IsClass(window, L"Static")) return false;
      LONG kind = style & SS_TYPEMASK;
      if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT &&
          kind != SS_LEFTNOWORDWRAP) {
        return false;
      }
      *painter = Painter::kHeader;
      return true;
    }
    case kStyleGroupBox:
    case kStyleRadio:
    case kStyleCheckBox:
    case kStyleButton:
      break;
    default:
      return false;
  }
  if (!IsClass(window, L"Button")) return false;
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      *painter = Painter::kPushButton;
      return true;
    case BS_GROUPBOX:
      *painter = Painter::kGroupBox;
      return true;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      *painter = (style & BS_PUSHLIKE) ? Painter::kPushButton : Painter::kRadio;
      return true;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      *painter = (style & BS_PUSHLIKE) ? Painter::kPushButton : Painter::kCheckBox;
      return true;
    default:
      return false;
  }
}

std::wstring WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// The window's own font (the page's dialog font), so that every script the
// page shows draws as it would unskinned.
HFONT WindowFont(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// A font like `base`, bolder and scaled by percent.
HFONT DeriveFont(HFONT base, int percent, bool bold) {
  LOGFONTW log_font = {};
  if (GetObjectW(base, sizeof(log_font), &log_font) == 0) return nullptr;
  log_font.lfHeight = MulDiv(log_font.lfHeight, percent, 100);
  log_font.lfWidth = 0;
  if (bold) log_font.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&log_font);
}

// Keyboard cues the window's dialog asked to hide (Windows 2000 and later).
LRESULT UiState(HWND window) { return SendMessageW(window, WM_QUERYUISTATE, 0, 0); }

UINT PrefixFlags(HWND window) {
  return (UiState(window) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
}

bool ShowsFocus(HWND window) {
  return GetFocus() == window && (UiState(window) & UISF_HIDEFOCUS) == 0;
}

// Paints what the parent shows behind `area` of the window (the page's grey,
// or the white of its header band) by letting the parent erase into the
// window's DC with its own origin; the parent's static colour, then the
// dialog face colour, where the parent erases nothing.
void PaintParentBackground(HWND window, HDC dc, const RECT& area) {
  HWND parent = GetParent(window);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  bool erased = false;
  if (parent != nullptr) {
    POINT origin = {0, 0};
    MapWindowPoints(window, parent, &origin, 1);
    POINT old_origin;
    OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old_origin);
    erased = SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    SetViewportOrgEx(dc, old_origin.x, old_origin.y, nullptr);
  }
  if (!erased) {
    HBRUSH brush = parent == nullptr
                       ? nullptr
                       : reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                               reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(window)));
    FillRect(dc, &area, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
  }
  RestoreDC(dc, saved);
}

// Paints shapes with smooth edges: `draw` paints into a copy of `area` made
// kSmooth times larger (its coordinates relative to the area's corner and
// multiplied by kSmooth), which is then averaged back down over the area.
// GDI itself draws circles and rounded corners at glyph sizes with hard,
// uneven steps. Where a bitmap cannot be made, `draw` paints directly.
const int kSmooth = 4;

template <typename Draw>
void DrawSmooth(HDC dc, const RECT& area, Draw draw) {
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  void* small_bits = nullptr;
  HBITMAP small = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &small_bits, nullptr, 0);
  info.bmiHeader.biWidth = width * kSmooth;
  info.bmiHeader.biHeight = -height * kSmooth;
  void* large_bits = nullptr;
  HBITMAP large = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &large_bits, nullptr, 0);
  HDC small_dc = CreateCompatibleDC(dc);
  HDC large_dc = CreateCompatibleDC(dc);
  if (small == nullptr || large == nullptr || small_dc == nullptr || large_dc == nullptr) {
    if (small_dc != nullptr) DeleteDC(small_dc);
    if (large_dc != nullptr) DeleteDC(large_dc);
    if (small != nullptr) DeleteObject(small);
    if (large != nullptr) DeleteObject(large);
    POINT old_origin;
    OffsetViewportOrgEx(dc, area.left, area.top, &old_origin);
    draw(dc, 1);
    SetViewportOrgEx(dc, old_origin.x, old_origin.y, nullptr);
    return;
  }
  HGDIOBJ old_small = SelectObject(small_dc, small);
  HGDIOBJ old_large = SelectObject(large_dc, large);
  // What lies under the area already (the page's background) shows around
  // the shape.
  BitBlt(small_dc, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
  SetStretchBltMode(large_dc, COLORONCOLOR);
  StretchBlt(large_dc, 0, 0, width * kSmooth, height * kSmooth, small_dc, 0, 0, width, height,
             SRCCOPY);
  draw(large_dc, kSmooth);
  GdiFlush();
  const BYTE* from = static_cast<const BYTE*>(large_bits);
  BYTE* to = static_cast<BYTE*>(small_bits);
  const int large_stride = width * kSmooth * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < kSmooth; ++dy) {
        const BYTE* row = from + (y * kSmooth + dy) * large_stride + x * kSmooth * 4;
        for (int dx = 0; dx < kSmooth; ++dx) {
          for (int c = 0; c < 3; ++c) sum[c] += row[dx * 4 + c];
        }
      }
      BYTE* pixel = to + (y * width + x) * 4;
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>(sum[c] / (kSmooth * kSmooth));
    }
  }
  BitBlt(dc, area.left, area.top, width, height, small_dc, 0, 0, SRCCOPY);
  SelectObject(large_dc, old_large);
  SelectObject(small_dc, old_small);
  DeleteDC(large_dc);
  DeleteDC(small_dc);
  DeleteObject(large);
  DeleteObject(small);
}

// A rounded rectangle (an ellipse when `radius` reaches the size) of `rect`
// in a DC `scale` times larger, with the line inside the rectangle.
void ScaledRounded(HDC dc, int scale, RECT rect, int radius, COLORREF fill, COLORREF line,
                   int width) {
  for (LONG* edge : {&rect.left, &rect.top, &rect.right, &rect.bottom}) *edge *= scale;
  int pen_width = width * scale;
  HPEN pen = CreatePen(PS_INSIDEFRAME, pen_width, line);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius * scale, radius * scale);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Draws `text` into `area` in `font`, vertically centred; wraps at words when
// one line is too wide, so that no text is cut where the control has room.
// Gives the rectangle the text took (for a focus frame around it).
RECT DrawLabel(HDC dc, const std::wstring& text, RECT area, HFONT font, COLORREF colour,
               UINT flags) {
  RECT taken = {area.left, area.top, area.left, area.top};
  if (text.empty()) return taken;
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  RECT measure = area;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure,
            flags | DT_WORDBREAK | DT_CALCRECT);
  int width = std::min<int>(measure.right - measure.left, area.right - area.left);
  int height = measure.bottom - measure.top;
  int spare = (area.bottom - area.top) - height;
  if (spare > 0) {
    area.top += spare / 2;
    area.bottom = area.top + height;
  }
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, flags | DT_WORDBREAK);
  SelectObject(dc, old_font);
  taken.top = area.top;
  taken.bottom = area.top + height;
  if (flags & DT_CENTER) {
    taken.left = area.left + ((area.right - area.left) - width) / 2;
  } else if (flags & DT_RIGHT) {
    taken.left = area.right - width;
  }
  taken.right = taken.left + width;
  return taken;
}

void PaintPushButton(HWND window, HDC dc, const Skinned& skinned) {
  RECT client;
  GetClientRect(window, &client);
  PaintParentBackground(window, dc, client);
  LRESULT state = SendMessageW(window, BM_GETSTATE, 0, 0);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool pressed = (state & BST_PUSHED) != 0 || (state & BST_CHECKED) != 0;
  LONG style = GetWindowLongW(window, GWL_STYLE);
  bool is_default = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;

  COLORREF fill = kBlue;
  if (!enabled) {
    fill = kDisabledFill;
  } else if (pressed) {
    fill = kBluePressed;
  } else if (skinned.hot) {
    fill = kBlueHot;
  }
  COLORREF line = !enabled ? kDisabledLine : (is_default ? kBlueDark : fill);
  RECT body = client;
  InflateRect(&body, -1, -1);
  int line_width = is_default && enabled ? 2 : 1;
  DrawSmooth(dc, body, [&](HDC smooth, int scale) {
    RECT shape = {0, 0, body.right - body.left, body.bottom - body.top};
    ScaledRounded(smooth, scale, shape, 8, fill, line, line_width);
  });

  RECT label = body;
  InflateRect(&label, -3, 0);
  if (pressed) OffsetRect(&label, 1, 1);
  DrawLabel(dc, WindowText(window), label, WindowFont(window), enabled ? kWhite : kDisabledText,
            DT_CENTER | PrefixFlags(window));

  if (enabled && ShowsFocus(window)) {
    RECT ring = body;
    InflateRect(&ring, -3, -3);
    HPEN pen = CreatePen(PS_DOT, 1, kWhite);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    RoundRect(dc, ring.left, ring.top, ring.right, ring.bottom, 6, 6);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
  }
}

// A tick filling a box of `size` pixels, in a DC `scale` times larger.
void ScaledTick(HDC dc, int scale, int size, COLORREF colour) {
  int w = size * scale;
  POINT points[3] = {{w * 22 / 100, w * 52 / 100}, {w * 42 / 100, w * 72 / 100},
                     {w * 78 / 100, w * 30 / 100}};
  HPEN pen = CreatePen(PS_SOLID, std::max(2, size / 6) * scale, colour);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Polyline(dc, points, 3);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

// Radio buttons and check boxes: the product's glyph, the text beside it.
void PaintChoice(HWND window, HDC dc, const Skinned& skinned) {
  RECT client;
  GetClientRect(window, &client);
  PaintParentBackground(window, dc, client);
  LRESULT state = SendMessageW(window, BM_GETSTATE, 0, 0);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool pressed = (state & BST_PUSHED) != 0;
  LRESULT check = SendMessageW(window, BM_GETCHECK, 0, 0);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  bool text_left = (style & BS_LEFTTEXT) != 0;
  HFONT font = WindowFont(window);

  // The glyph follows the text's height, as the system's own glyph does.
  HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  int size = std::min<int>(std::max<int>(13, metrics.tmHeight - 1), client.bottom - client.top);
  int top = client.top + ((client.bottom - client.top) - size) / 2;
  RECT glyph = {client.left, top, client.left + size, top + size};
  if (text_left) OffsetRect(&glyph, (client.right - client.left) - size, 0);

  COLORREF line = enabled ? (skinned.hot || pressed ? kBlueHot : kBlue) : kDisabledLine;
  COLORREF face = !enabled ? kDisabledFill : (skinned.hot || pressed ? kBlueLight : kWhite);
  bool radio = skinned.painter == Painter::kRadio;
  DrawSmooth(dc, glyph, [&](HDC smooth, int scale) {
    RECT box = {0, 0, size, size};
    if (radio) {
      ScaledRounded(smooth, scale, box, size, face, line, 2);
      if (check == BST_CHECKED) {
        RECT dot = box;
        InflateRect(&dot, -(size * 3 / 10), -(size * 3 / 10));
        ScaledRounded(smooth, scale, dot, size, line, line, 1);
      }
    } else if (check == BST_CHECKED) {
      ScaledRounded(smooth, scale, box, 5, line, line, 1);
      ScaledTick(smooth, scale, size, enabled ? kWhite : kDisabledFill);
    } else {
      ScaledRounded(smooth, scale, box, 5, face, line, 2);
      if (check == BST_INDETERMINATE) {
        RECT bar = box;
        InflateRect(&bar, -(size / 4), -(size * 4 / 10));
        ScaledRounded(smooth, scale, bar, 1, line, line, 1);
      }
    }
  });

  RECT label = client;
  if (text_left) {
    label.right = glyph.left - 5;
  } else {
    label.left = glyph.right + 5;
  }
  std::wstring text = WindowText(window);
  UINT align = text_left ? DT_RIGHT : DT_LEFT;
  RECT taken = DrawLabel(dc, text, label, font, enabled ? kText : kDisabledText,
                         align | PrefixFlags(window));
  if (enabled && ShowsFocus(window) && !text.empty()) {
    InflateRect(&taken, 2, 1);
    IntersectRect(&taken, &taken, &client);
    SetTextColor(dc, kText);
    SetBkColor(dc, kWhite);
    DrawFocusRect(dc, &taken);
  }
}

// Group boxes: a thin blue frame with the title in bold blue on its top
// line. The inside is left alone: the page's controls in the box are its
// siblings and would be painted over.
void PaintGroupBox(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  bool enabled = IsWindowEnabled(window) != FALSE;
  HFONT bold = DeriveFont(WindowFont(window), 100, true);
  HFONT font = bold != nullptr ? bold : WindowFont(window);
  std::wstring text = WindowText(window);

  HGDIOBJ old_font = SelectObject(dc, font);
  int title_width = 0;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  RECT title = {client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
  if (!text.empty()) {
    RECT measure = title;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure,
              DT_SINGLELINE | DT_CALCRECT | PrefixFlags(window));
    title_width = std::min<int>(measure.right - measure.left, title.right - title.left);
  }
  SelectObject(dc, old_font);

  int line_y = client.top + metrics.tmHeight / 2;
  // The box may have drawn its own frame and title outside WM_PAINT (a new
  // text, enabled state): the edges and the title row get the page's
  // background again first.
  const int edge = 3;
  const RECT strips[] = {
      {client.left, client.top, client.right, std::max<LONG>(title.bottom, line_y + edge)},
      {client.left, line_y, client.left + edge, client.bottom},
      {client.right - edge, line_y, client.right, client.bottom},
      {client.left, client.bottom - edge, client.right, client.bottom},
  };
  for (const RECT& strip : strips) PaintParentBackground(window, dc, strip);
  COLORREF line = enabled ? kBlueLine : kDisabledLine;
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The frame, open where the title sits.
  int saved = SaveDC(dc);
  if (title_width > 0) {
    ExcludeClipRect(dc, title.left - 3, client.top, title.left + title_width + 3, line_y + 2);
  }
  RoundRect(dc, client.left, line_y, client.right, client.bottom, 8, 8);
  RestoreDC(dc, saved);
  // The title in the product's blue.
  if (title_width > 0) {
    title.right = title.left + title_width;
    DrawLabel(dc, text, title, font, enabled ? kBlue : kDisabledText,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | PrefixFlags(window));
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  if (bold != nullptr) DeleteObject(bold);
}

// Header statics: bold dark blue, a size larger where the text still fits
// the static, else the page's own size.
void PaintHeader(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  PaintParentBackground(window, dc, client);
  std::wstring text = WindowText(window);
  if (text.empty()) return;
  LONG style = GetWindowLongW(window, GWL_STYLE);
  UINT flags = DT_WORDBREAK | DT_EDITCONTROL;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      flags |= DT_CENTER;
      break;
    case SS_RIGHT:
      flags |= DT_RIGHT;
      break;
    case SS_LEFTNOWORDWRAP:
      flags = DT_LEFT | DT_SINGLELINE;
      break;
    default:
      break;
  }
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  bool enabled = IsWindowEnabled(window) != FALSE;

  struct Size {
    int percent;
    bool bold;
  };
  const Size sizes[] = {{120, true}, {110, true}, {100, true}, {100, false}};
  HFONT base = WindowFont(window);
  for (const Size& size : sizes) {
    HFONT font = DeriveFont(base, size.percent, size.bold);
    if (font == nullptr) continue;
    HGDIOBJ old_font = SelectObject(dc, font);
    RECT measure = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags | DT_CALCRECT);
    bool fits = measure.bottom <= client.bottom && measure.right <= client.right;
    bool last = !size.bold;
    if (fits || last) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, enabled ? kBlueDark : kDisabledText);
      RECT area = client;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, flags);
      SelectObject(dc, old_font);
      DeleteObject(font);
      return;
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  // No derived font could be made: the page's own font in the header colour.
  HGDIOBJ old_font = SelectObject(dc, base);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? kBlueDark : kDisabledText);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, flags);
  SelectObject(dc, old_font);
}

// The frame: over its own background, a thin band of the product's blue
// along the top of its client area, seen where the page leaves the frame
// uncovered.
void PaintFrameBand(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  RECT band = client;
  band.bottom = band.top + 3;
  HBRUSH brush = CreateSolidBrush(kBlue);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void PaintControl(HWND window, HDC dc, const Skinned& skinned) {
  switch (skinned.painter) {
    case Painter::kPushButton:
      PaintPushButton(window, dc, skinned);
      break;
    case Painter::kRadio:
    case Painter::kCheckBox:
      PaintChoice(window, dc, skinned);
      break;
    case Painter::kGroupBox:
      PaintGroupBox(window, dc);
      break;
    case Painter::kHeader:
      PaintHeader(window, dc);
      break;
    case Painter::kFrame:
      break;
  }
}

// Messages after which the control has drawn itself in its own look outside
// WM_PAINT (a new state, text, focus or font); the library paints over it at
// once.
bool RedrawsItself(UINT message) {
  switch (message) {
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETFONT:
    case WM_STYLECHANGED:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case BM_SETSTATE:
    case BM_SETCHECK:
    case BM_SETSTYLE:
      return true;
    default:
      return false;
  }
}

void DetachWindow(HWND window);

LRESULT CALLBACK SkinProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                          UINT_PTR id, DWORD_PTR data) {
  Skinned* skinned = reinterpret_cast<Skinned*>(data);
  if (skinned->painter == Painter::kFrame) {
    if (message == WM_ERASEBKGND) {
      LRESULT erased = DefSubclassProc(window, message, wparam, lparam);
      PaintFrameBand(window, reinterpret_cast<HDC>(wparam));
      return erased;
    }
    if (message == WM_NCDESTROY) DetachWindow(window);
    return DefSubclassProc(window, message, wparam, lparam);
  }
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) {
        PaintControl(window, dc, *skinned);
        EndPaint(window, &paint);
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintControl(window, reinterpret_cast<HDC>(wparam), *skinned);
      return 0;
    case WM_ERASEBKGND:
      // WM_PAINT covers the whole control (a group box only its frame).
      return 1;
    case WM_MOUSEMOVE:
      if (!skinned->tracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
        skinned->tracking = TrackMouseEvent(&track) != FALSE;
      }
      if (!skinned->hot) {
        skinned->hot = true;
        (void)InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      skinned->tracking = false;
      if (skinned->hot) {
        skinned->hot = false;
        (void)InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_NCDESTROY:
      DetachWindow(window);
      return DefSubclassProc(window, message, wparam, lparam);
    default:
      break;
  }
  LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  if (RedrawsItself(message) && IsWindow(window)) {
    (void)RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  return result;
}

void DetachWindow(HWND window) {
  DWORD_PTR data = 0;
  if (!GetWindowSubclass(window, SkinProc, kSubclassId, &data)) return;
  if (!RemoveWindowSubclass(window, SkinProc, kSubclassId)) return;
  delete reinterpret_cast<Skinned*>(data);
}

class WindowStyle : public IWindowStyle {
 public:
  int __stdcall GetVersion() override { return WINDOW_STYLE_VERSION; }

  BOOL __stdcall Attach(HWND window, int role) override {
    if (!IsWindow(window)) return FALSE;
    DWORD_PTR data = 0;
    if (GetWindowSubclass(window, SkinProc, kSubclassId, &data)) return TRUE;  // already ours
    Painter painter;
    if (!ChoosePainter(window, role, &painter)) return FALSE;
    Skinned* skinned = new Skinned{painter};
    if (!SetWindowSubclass(window, SkinProc, kSubclassId, reinterpret_cast<DWORD_PTR>(skinned))) {
      delete skinned;
      return FALSE;
    }
    (void)RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return TRUE;
  }

  void __stdcall Detach(HWND window) override {
    if (!IsWindow(window)) return;
    DetachWindow(window);
    (void)RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
};

// One object for the process; it holds no state of its own, each window's
// state lives with its subclass.
WindowStyle g_window_style;

}  // namespace

extern "C" __declspec(dllexport) IWindowStyle* __cdecl GetWindowStyle(void) {
  return &g_window_style;
}
