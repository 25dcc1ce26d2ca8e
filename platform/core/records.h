// The records behind the platform's handles, and the registries that own them and tell a
// live handle from a stale or foreign one. Private to the shared core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/desktop_hooks.h"
#include "platform/core/inspect.h"
#include "platform/core/pixel_buffer.h"
#include "platform/core/resource_table.h"
#include "platform/windows.h"

struct InstanceRecord {
    const ResourceTable* table;
};

struct WindowClassRecord {
    WNDCLASS fields;
    std::string name;
};

struct DialogRecord {
    DialogLayout layout;
    std::string templateName;
    HWND owner;
    DLGPROC procedure;
    bool ended;
    int16_t result;
};

struct WindowRecord {
    std::string className;                 // as registered, or a control's class
    const WindowClassRecord* windowClass;  // null for dialogs and their controls
    WNDPROC procedure;
    HINSTANCE instance;
    std::string text;
    DWORD style;
    RECT windowRect;
    int16_t clientWidth;
    int16_t clientHeight;
    HWND parent;  // a control's dialog, a dialog's owner
    HMENU menu;
    bool alive;
    bool visible;
    bool destroying;
    bool invalid;
    bool erasePending;
    RECT invalidRect;
    bool painting;  // inside BeginPaint, where WM_ERASEBKGND fills paintRect
    RECT paintRect;
    PixelBuffer pixels;                    // client area, row by row from the top
    std::unique_ptr<DialogRecord> dialog;  // a dialog made by DialogBox
};

struct MenuItem {
    UINT flags;
    UINT id;
    HMENU subMenu;
    std::string text;
};

struct MenuRecord {
    std::vector<MenuItem> items;
    bool alive;
};

struct AccelEntry {
    BYTE flags;
    uint16_t key;
    uint16_t command;
};

struct AcceleratorRecord {
    std::vector<AccelEntry> entries;
};

struct CursorRecord {
    uint16_t systemId;
};

struct IconRecord {
    std::vector<COLORREF> pixels;  // 32 x 32
};

enum class GdiKind { Brush, Bitmap };

struct GdiObjectRecord {
    GdiKind kind;
    bool stock;
    COLORREF colour;  // brushes
    int16_t width;    // bitmaps
    int16_t height;
    PixelBuffer pixels;
    DeviceContextRecord* selectedInto;
};

struct DeviceContextRecord {
    HWND window;  // null for a memory device context
    bool memory;
    bool paint;  // from BeginPaint: clipped to the paint rectangle
    RECT paintRect;
    HBITMAP bitmap;
    HBRUSH brush;
    COLORREF textColour;
    COLORREF backColour;
    int backMode;
};

struct GlobalBlockRecord {
    std::vector<BYTE> bytes;
    const ResourceEntry* resource;  // a loaded resource: its bytes stay in the table
    int locks;
    bool ownedByClipboard;
    bool counted;  // allocated by the program, so counted among the live blocks
    UINT allocFlags;  // as GlobalAlloc was asked, for tests that check them
};

// Owns records of one kind; a handle is valid while its record is registered here.
template <typename Record>
class HandleRegistry {
public:
    Record* Add(std::unique_ptr<Record> record) {
        Record* handle = record.get();
        records_.emplace(handle, std::move(record));
        return handle;
    }
    bool Contains(const Record* handle) const {
        return handle != nullptr && records_.count(handle) != 0;
    }
    void Remove(const Record* handle) { records_.erase(handle); }
    void Clear() { records_.clear(); }
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const auto& entry : records_) visit(entry.second.get());
    }

private:
    std::unordered_map<const Record*, std::unique_ptr<Record>> records_;
};

struct ClipboardState {
    bool open = false;
    std::vector<std::pair<UINT, HGLOBAL>> contents;  // format and the block it owns
    std::vector<UINT> setWhileOpen;
};

// A scheduled failure of the Nth call of one kind, counted from when it was asked for.
struct CallFault {
    int callsSoFar = 0;
    int failAt = 0;  // 0: none scheduled
};

// Everything the core keeps between calls; one desktop at a time.
struct CoreState {
    std::vector<std::unique_ptr<WindowClassRecord>> classes;
    std::vector<std::unique_ptr<WindowRecord>> windows;  // in creation order, kept until reset
    std::vector<std::unique_ptr<MenuRecord>> menus;
    HandleRegistry<AcceleratorRecord> accelerators;
    HandleRegistry<IconRecord> icons;
    HandleRegistry<GdiObjectRecord> gdiObjects;
    HandleRegistry<DeviceContextRecord> deviceContexts;
    HandleRegistry<GlobalBlockRecord> blocks;
    std::vector<MSG> queue;
    bool quitPending = false;
    int16_t quitCode = 0;
    HCURSOR cursor = nullptr;
    bool shift = false;
    bool control = false;
    bool alt = false;
    std::vector<std::string> callLog;
    ClipboardState clipboard;
    CallFault allocFault;
    CallFault lockFault;
    bool failNextDialog = false;
    bool messageBoxNullCaption = false;
    std::vector<CoreHelpCall> helpCalls;
};

CoreState& Core();

// Handle checks: null for a handle that is null, stale or not of this desktop.
WindowRecord* LiveWindow(HWND window);
MenuRecord* LiveMenu(HMENU menu);
GdiObjectRecord* LiveGdiObject(HGDIOBJ object);
DeviceContextRecord* LiveDC(HDC dc);
GlobalBlockRecord* LiveBlock(HGLOBAL block);

// The call log and the record of help calls, kept only while CoreKeepCallLog says so.
bool CallLogKept();
void LogCall(std::string line);

// Names as the log and the resource lookup show them: text, or "#<id>" for an integer id.
std::string ResourceNameText(const char* name);
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);
