// The Windows-style interface the program is written against: windows and messages,
// menus and accelerators, drawing, resources, dialogs, clipboard, help, cursors and memory.
//
// Names, values and behaviour follow the 16-bit Windows API where the program relies on
// them. Handles are typed pointers to records owned by the platform; a null handle means
// "none". Everything runs on one thread. The file services are in platform/dos.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Basic types -------------------------------------------------------------------

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using ATOM = uint16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using LONG = int32_t;
using UINT_PTR = uintptr_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct InstanceRecord;
struct WindowRecord;
struct DeviceContextRecord;
struct GdiObjectRecord;
struct MenuRecord;
struct AcceleratorRecord;
struct CursorRecord;
struct IconRecord;
struct GlobalBlockRecord;
struct ResourceEntry;

using HINSTANCE = InstanceRecord*;
using HWND = WindowRecord*;
using HDC = DeviceContextRecord*;
using HGDIOBJ = GdiObjectRecord*;
using HBITMAP = GdiObjectRecord*;
using HBRUSH = GdiObjectRecord*;
using HMENU = MenuRecord*;
using HACCEL = AcceleratorRecord*;
using HCURSOR = CursorRecord*;
using HICON = IconRecord*;
using HGLOBAL = GlobalBlockRecord*;
using HANDLE = GlobalBlockRecord*;
using HRSRC = const ResourceEntry*;

// An integer resource or cursor id passed where a name is expected, as in Windows.
inline const char* MAKEINTRESOURCE(uint16_t id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const char* name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}
// The RT_* and IDC_* ids: constants that need no start-up code, so initialisers of other
// files may read them whatever the order of initialisation. Each turns into the
// MAKEINTRESOURCE name where it is passed.
struct IntResource {
    uint16_t id;
    operator const char*() const { return MAKEINTRESOURCE(id); }
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct RECT {
    int16_t left, top, right, bottom;
};

struct POINT {
    int16_t x, y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// ---- Messages ----------------------------------------------------------------------

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;

// Virtual keys.
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F2 = 0x71;
constexpr WPARAM VK_F3 = 0x72;
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F5 = 0x74;
constexpr WPARAM VK_F6 = 0x75;
constexpr WPARAM VK_F7 = 0x76;
constexpr WPARAM VK_F8 = 0x77;
constexpr WPARAM VK_F9 = 0x78;
constexpr WPARAM VK_F10 = 0x79;

// ---- Window classes and windows ----------------------------------------------------

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x00000080;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr int GWL_STYLE = -16;

ATOM RegisterClass(const WNDCLASS* windowClass);
// Sends WM_CREATE before it returns. The window rectangle is exactly what was passed; the
// client area is that rectangle less the frame, caption and menu bar (see GetClientRect).
HWND CreateWindow(const char* className, const char* title, DWORD style, int16_t x,
                  int16_t y, int16_t width, int16_t height, HWND parent, HMENU menu,
                  HINSTANCE instance, void* createParam);
BOOL ShowWindow(HWND window, int showCommand);
// Sends WM_PAINT at once when the window has an invalid area.
void UpdateWindow(HWND window);
// Sends WM_DESTROY, then destroys the window and its menus.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Default handling: WM_CLOSE destroys the window, WM_ERASEBKGND fills the invalid area
// with the class brush, everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetWindowText(HWND window, const char* text);
// Copies at most maxCount - 1 bytes and a terminator; returns the bytes copied.
int16_t GetWindowText(HWND window, char* buffer, int16_t maxCount);
LONG GetWindowLong(HWND window, int index);
void GetClientRect(HWND window, RECT* rect);
void GetWindowRect(HWND window, RECT* rect);
// A null rect invalidates the whole client area.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// ---- System metrics ----------------------------------------------------------------

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;

int16_t GetSystemMetrics(int index);

// ---- Message loop ------------------------------------------------------------------

// Returns 0 for WM_QUIT. When nothing is queued, hands out WM_PAINT for a window with an
// invalid area; otherwise waits for input.
BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);

// ---- Menus -------------------------------------------------------------------------

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

HMENU CreateMenu();
// For MF_POPUP the id is the sub-menu's handle.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* text);
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
int16_t GetMenuItemCount(HMENU menu);
// The id of a plain item; 0xFFFF for a drop-down and 0 for a separator.
UINT GetMenuItemID(HMENU menu, int16_t position);
HMENU GetSubMenu(HMENU menu, int16_t position);
int16_t GetMenuString(HMENU menu, UINT item, char* buffer, int16_t maxCount, UINT flags);
// The item's flags (MF_POPUP, MF_SEPARATOR, MF_GRAYED, ...), or 0xFFFF when it is absent.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// ---- Accelerators ------------------------------------------------------------------

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
constexpr BYTE FACCEL_END = 0x80;  // marks the last entry of a table

// An accelerator table resource is an array of these 5-byte entries, little-endian.
constexpr size_t kAccelEntrySize = 5;
constexpr size_t kAccelFlagsOffset = 0;
constexpr size_t kAccelKeyOffset = 1;
constexpr size_t kAccelCommandOffset = 3;

HACCEL LoadAccelerators(HINSTANCE instance, const char* tableName);
// Turns a WM_KEYDOWN that matches an entry into WM_COMMAND (lParam 0x00010000) sent to
// window, and reports that it did.
int16_t TranslateAccelerator(HWND window, HACCEL table, MSG* message);

// ---- Resources ---------------------------------------------------------------------

inline constexpr IntResource RT_CURSOR{1};
inline constexpr IntResource RT_BITMAP{2};
inline constexpr IntResource RT_ICON{3};
inline constexpr IntResource RT_DIALOG{5};
inline constexpr IntResource RT_ACCELERATOR{9};
inline constexpr IntResource RT_RCDATA{10};
inline constexpr IntResource RT_GROUP_ICON{14};

// Names match without regard to letter case.
HRSRC FindResource(HINSTANCE instance, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
// Valid until the block is unlocked with GlobalUnlock and freed with FreeResource.
const void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);

HICON LoadIcon(HINSTANCE instance, const char* name);

inline constexpr IntResource IDC_ARROW{32512};
inline constexpr IntResource IDC_WAIT{32514};

// With a null instance only the system cursors IDC_ARROW and IDC_WAIT exist.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);

// ---- Global memory -----------------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

HGLOBAL GlobalAlloc(UINT flags, DWORD size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Returns null on success, the block when it could not be freed.
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);

// ---- Drawing -----------------------------------------------------------------------

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// The header of a device-independent bitmap; the palette follows it in memory.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

HDC GetDC(HWND window);
int16_t ReleaseDC(HWND window, HDC dc);
// Erases the invalid area with the class brush (through WM_ERASEBKGND) when asked to, and
// returns a device context clipped to that area.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object replaced, or null when the object cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF colour);
int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC destination, int16_t x, int16_t y, int16_t width, int16_t height,
            HDC source, int16_t sourceX, int16_t sourceY, DWORD rop);
// Loads a BITMAP resource; null when it is absent or cannot be decoded.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);
COLORREF GetTextColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
// Draws with the system font, 8 x 16 pixels a character from code page 437; a fresh device
// context draws black text on an opaque white background.
BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t length);
// Draws a 1- or 4-bit bottom-up DIB; returns the number of scan lines drawn.
int16_t SetDIBitsToDevice(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height,
                          int16_t sourceX, int16_t sourceY, UINT startScan, UINT scanLines,
                          const void* bits, const BITMAPINFO* info, UINT colourUse);
// Reads one pixel of a window device context or of the bitmap selected into a memory one.
COLORREF GetPixel(HDC dc, int16_t x, int16_t y);

// ---- Message boxes -----------------------------------------------------------------

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_SYSTEMMODAL = 0x1000;

constexpr int16_t IDOK = 1;
constexpr int16_t IDCANCEL = 2;
constexpr int16_t IDYES = 6;
constexpr int16_t IDNO = 7;

// A null caption shows the system's default title, "Error".
int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// ---- Dialogs -----------------------------------------------------------------------

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE instance);
void FreeProcInstance(DLGPROC procedure);
// Runs a modal dialog from a DIALOG resource: sends WM_INITDIALOG, then lets the user
// work until EndDialog; returns EndDialog's result, or -1 when it cannot be created.
int16_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner,
                  DLGPROC procedure);
void EndDialog(HWND dialog, int16_t result);
HWND GetDlgItem(HWND dialog, int16_t id);
int16_t GetDlgItemText(HWND dialog, int16_t id, char* buffer, int16_t maxCount);
void SetDlgItemText(HWND dialog, int16_t id, const char* text);

// ---- Open-file dialog --------------------------------------------------------------

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter;  // pairs of texts, each ending in '\0', closed by '\0'
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    char* lpstrFile;  // in: proposed name; out: the chosen full path
    DWORD nMaxFile;
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const char* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// Nonzero when the user confirmed a name; its full path is then in lpstrFile. A path that
// does not fit nMaxFile is refused with a message box naming it, and gives 0. An empty
// lpstrInitialDir starts the dialog in the current folder. Confirmed or cancelled, the
// folder the user ended in becomes the current folder, unless Flags has OFN_NOCHANGEDIR.
BOOL GetOpenFileName(OPENFILENAME* dialog);

// ---- Clipboard ---------------------------------------------------------------------

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;

BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
// The clipboard owns the block from here on.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();

// ---- Help --------------------------------------------------------------------------

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;

// Shows or closes the help document carried in the program's resources under that file
// name; nonzero when the request was carried out.
BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data);

// ---- Entry point -------------------------------------------------------------------

// Written by the program; the desktop's main() calls it with the program's instance.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
            int showCommand);
