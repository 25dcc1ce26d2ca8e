// Modal dialogs from dialog templates: the dialog window and its controls laid out from
// dialog units, the dialog procedure's messages, and the backend running the dialog.
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/system_font.h"
#include "platform/core/window_area.h"
#include "platform/core/window_life.h"

namespace dt = dialog_template;

// Dialog units with the 8 x 16 system font: a quarter of its width, an eighth of its height.
constexpr int kPixelsPerUnitX = kSystemFontWidth / 4;
constexpr int kPixelsPerUnitY = kSystemFontHeight / 8;
// The edit control's border and margins take this much of its width.
constexpr int kEditFramePixels = 4;
// The low four bits of a button's style hold its type and the bits above are independent flags, so
// the type must be masked out before it is compared.
constexpr uint32_t kButtonTypeMask = 0x0F;
// A procedure may also end its dialog with -1, so a caller cannot tell that result from a dialog
// that never opened.
constexpr int16_t kDialogFailed = -1;
constexpr const char* kDialogClassName = "#32770";

struct TemplateControl {
    DWORD style;
    RECT units;
    int16_t id;
    std::string className;
    std::string text;
};

// Rectangles stay in dialog units here; BuildDialog turns them into pixels.
struct ParsedTemplate {
    DWORD style;
    RECT units;
    std::string caption;
    std::vector<TemplateControl> controls;
};

// A zero-terminated text that must end inside the template.
static std::optional<std::string> ReadText(ByteView bytes, size_t* offset) {
    // Checked first, because the subtraction below would wrap if the offset lay past the end.
    if (*offset >= bytes.size) return std::nullopt;
    const void* end = std::memchr(bytes.data + *offset, 0, bytes.size - *offset);
    if (end == nullptr) return std::nullopt;
    // The offset then moves past the zero as well: "OK" read at offset 10 leaves it at 13, where
    // the next field starts.
    std::string text(reinterpret_cast<const char*>(bytes.data + *offset),
                     static_cast<const uint8_t*>(end) - (bytes.data + *offset));
    *offset += text.size() + 1;
    return text;
}

// The template stores a position and a size, signed 16-bit each, while a RECT holds edges: x 10
// with width 50 gives left 10 and right 60. Callers check beforehand that the fields lie inside
// the bytes.
static RECT UnitsAt(ByteView bytes, size_t x, size_t y, size_t width, size_t height) {
    auto at = [&](size_t offset) { return static_cast<int16_t>(bytes.U16(offset)); };
    return MakeRect(at(x), at(y), at(x) + at(width), at(y) + at(height));
}

// All or nothing: a template cut short anywhere gives no result, so no window is ever built from
// half of one.
static std::optional<ParsedTemplate> ParseTemplate(ByteView bytes) {
    if (!bytes.Has(0, dt::kCaptionOffset)) return std::nullopt;
    ParsedTemplate parsed{
        bytes.U32(dt::kStyleOffset),
        UnitsAt(bytes, dt::kXOffset, dt::kYOffset, dt::kWidthOffset, dt::kHeightOffset),
        "",
        {}};
    size_t offset = dt::kCaptionOffset;
    std::optional<std::string> caption = ReadText(bytes, &offset);
    if (!caption) return std::nullopt;
    parsed.caption = *caption;
    // The count comes from the template itself. Each pass checks its bounds again, so a count
    // larger than the data ends in failure.
    uint16_t count = bytes.U16(dt::kControlCountOffset);
    for (uint16_t i = 0; i < count; ++i) {
        if (!bytes.Has(offset, dt::kControlClassOffset)) return std::nullopt;
        TemplateControl control{
            bytes.U32(offset + dt::kControlStyleOffset),
            UnitsAt(bytes, offset + dt::kControlXOffset, offset + dt::kControlYOffset,
                    offset + dt::kControlWidthOffset, offset + dt::kControlHeightOffset),
            static_cast<int16_t>(bytes.U16(offset + dt::kControlIdOffset)), "", ""};
        offset += dt::kControlClassOffset;
        std::optional<std::string> className = ReadText(bytes, &offset);
        // The text follows the class name directly, so it is read only when the class name was;
        // the single test below then covers both.
        std::optional<std::string> text = className ? ReadText(bytes, &offset) : std::nullopt;
        if (!text) return std::nullopt;
        control.className = *className;
        control.text = *text;
        parsed.controls.push_back(std::move(control));
    }
    return parsed;
}

static RECT ToPixels(const RECT& units) {
    return MakeRect(units.left * kPixelsPerUnitX, units.top * kPixelsPerUnitY,
                    units.right * kPixelsPerUnitX, units.bottom * kPixelsPerUnitY);
}

// Whole characters that fit: 100 pixels give (100 - 4) / 8 = 12. A control narrower than its frame
// gets 0, not a negative capacity.
static int16_t EditCapacity(const RECT& pixels) {
    int width = pixels.right - pixels.left;
    return static_cast<int16_t>(std::max(0, (width - kEditFramePixels) / kSystemFontWidth));
}

// Compares the handle with the records in the list and does not read through it before it matches.
// Unlike LiveDialog it does not ask LiveWindow, so the queries built on it answer for any dialog
// record still listed.
static WindowRecord* FindDialog(HWND dialog) {
    for (const auto& record : Core().windows) {
        if (record.get() == dialog && record->dialog != nullptr) return record.get();
    }
    return nullptr;
}

static WindowRecord* LiveDialog(HWND dialog) {
    WindowRecord* record = LiveWindow(dialog);
    return (record != nullptr && record->dialog != nullptr) ? record : nullptr;
}

// The dialog's frame around its client area, placed relative to its owner's client area.
static RECT DialogWindowRect(const RECT& client, const WindowRecord* owner) {
    // Without a live owner the template's position counts from the screen's origin. The caption
    // widens the top only: with a frame of 4 and a caption of 20, a client top of 100 gives a
    // window top of 76.
    POINT origin = owner != nullptr ? ClientOrigin(*owner) : POINT{0, 0};
    int frameX = BackendSystemMetric(SM_CXDLGFRAME);
    int frameY = BackendSystemMetric(SM_CYDLGFRAME);
    return MakeRect(origin.x + client.left - frameX,
                    origin.y + client.top - frameY - BackendSystemMetric(SM_CYCAPTION),
                    origin.x + client.right + frameX, origin.y + client.bottom + frameY);
}

// Makes one record for the dialog and one for each control. The reference to the dialog is held,
// and its address stored in the children, while further records are made, so records must not move
// when others are added.
static WindowRecord& BuildDialog(const ParsedTemplate& parsed, const std::string& templateName,
                                 HWND owner, DLGPROC procedure) {
    WindowRecord* ownerRecord = LiveWindow(owner);
    WindowRecord& dialog = NewWindowRecord();
    RECT client = ToPixels(parsed.units);
    dialog.className = kDialogClassName;
    dialog.text = parsed.caption;
    dialog.style = parsed.style;
    dialog.parent = ownerRecord;
    dialog.windowRect = DialogWindowRect(client, ownerRecord);
    // The surface covers the client area alone, without the frame and caption that windowRect
    // includes.
    ResizeSurface(dialog, static_cast<int16_t>(client.right - client.left),
                  static_cast<int16_t>(client.bottom - client.top));
    // Must exist before the loop, which appends each control to this layout's empty list.
    dialog.dialog = std::make_unique<DialogRecord>(
        DialogRecord{DialogLayout{parsed.caption, parsed.style, client, {}}, templateName,
                     ownerRecord, procedure, false, 0});
    for (const TemplateControl& control : parsed.controls) {
        WindowRecord& child = NewWindowRecord();
        RECT pixels = ToPixels(control.units);
        child.className = control.className;
        child.text = control.text;
        // Only the window's style gains WS_CHILD; the layout entry below keeps the style as the
        // template gave it.
        child.style = control.style | WS_CHILD;
        child.parent = &dialog;
        // Stays relative to the dialog's client area; no origin is added, unlike the dialog's own
        // rectangle.
        child.windowRect = pixels;
        int16_t capacity =
            EqualsIgnoringAsciiCase(control.className, "EDIT") ? EditCapacity(pixels) : 0;
        // The text now lives both in the child window and in the layout; SetControlText keeps the
        // two equal.
        dialog.dialog->layout.controls.push_back(DialogControl{
            &child, control.className, control.id, control.text, control.style, pixels, capacity});
    }
    return dialog;
}

// Returns only after the dialog is over: the procedure gets WM_INITDIALOG first, then the backend
// runs the dialog until it returns, and the records are destroyed last.
int16_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    std::string name = ResourceNameText(templateName);
    LogCall("DialogBox(" + name + ")");
    // Reads and clears the flag in one step, so one CoreFailNextDialog call fails one dialog,
    // whatever template it names.
    if (std::exchange(Core().failNextDialog, false)) return kDialogFailed;
    const ResourceEntry* entry = FindResourceEntry(instance, templateName, RT_DIALOG);
    if (entry == nullptr || procedure == nullptr) return kDialogFailed;
    std::optional<ParsedTemplate> parsed = ParseTemplate(ByteView{entry->data, entry->size});
    if (!parsed) return kDialogFailed;
    WindowRecord& dialog = BuildDialog(*parsed, name, owner, procedure);
    // A 16-bit wParam cannot carry the focus control's handle; the program needs none.
    procedure(&dialog, WM_INITDIALOG, 0, 0);
    // The procedure may already have called EndDialog while handling WM_INITDIALOG; the backend
    // then never runs the dialog.
    if (!dialog.dialog->ended) BackendRunModalDialog(&dialog);
    // Taken before the record is destroyed. If the backend returns with the dialog not ended, the
    // result is 0.
    int16_t result = dialog.dialog->ended ? dialog.dialog->result : 0;
    DestroyWindowRecord(dialog);
    return result;
}

// Only notes the end; the window stays until DialogBox destroys it. The first result wins: closing
// with 1 and then with 2 leaves 1.
void CoreCloseDialog(HWND dialog, int16_t result) {
    WindowRecord* record = LiveDialog(dialog);
    if (record == nullptr || record->dialog->ended) return;
    record->dialog->ended = true;
    record->dialog->result = result;
}

void EndDialog(HWND dialog, int16_t result) {
    LogCall("EndDialog(" + std::to_string(result) + ")");
    CoreCloseDialog(dialog, result);
}

// Controls are searched in template order, so the first of several sharing an id is found.
HWND GetDlgItem(HWND dialog, int16_t id) {
    WindowRecord* record = LiveDialog(dialog);
    if (record == nullptr) return nullptr;
    for (const DialogControl& control : record->dialog->layout.controls) {
        if (control.id == id) return control.handle;
    }
    return nullptr;
}

// The pointer leads into the layout's vector, so it is good only while that vector is unchanged
// and the dialog exists.
static DialogControl* ControlOf(HWND dialog, int16_t id) {
    WindowRecord* record = LiveDialog(dialog);
    if (record == nullptr) return nullptr;
    for (DialogControl& control : record->dialog->layout.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

// The window's copy is assigned first, since the move afterwards gives the text away.
static void SetControlText(DialogControl& control, std::string text) {
    control.handle->text = text;
    control.text = std::move(text);
}

// An unknown dialog or control yields an empty string and 0, the same as a control with no text.
int16_t GetDlgItemText(HWND dialog, int16_t id, char* buffer, int16_t maxCount) {
    if (buffer == nullptr || maxCount <= 0) return 0;
    const DialogControl* control = ControlOf(dialog, id);
    std::string text = control != nullptr ? control->text : "";
    // One place is kept for the terminator: "Hello!" with maxCount 5 copies "Hell" and returns 4.
    size_t count = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int16_t>(count);
}

// Null clears the text. Nothing is cut to the edit capacity here, unlike in CoreDialogTypeText.
void SetDlgItemText(HWND dialog, int16_t id, const char* text) {
    if (DialogControl* control = ControlOf(dialog, id)) {
        SetControlText(*control, text != nullptr ? text : "");
    }
}

// The procedure itself serves as its instance, so nothing is allocated and FreeProcInstance has
// nothing to release.
DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE /*instance*/) {
    LogCall("MakeProcInstance");
    return procedure;
}

void FreeProcInstance(DLGPROC /*procedure*/) { LogCall("FreeProcInstance"); }

// For an unknown handle the reference is to one shared empty layout, static so that it outlives
// the call.
const DialogLayout& CoreDialogLayout(HWND dialog) {
    static const DialogLayout none{};
    WindowRecord* record = FindDialog(dialog);
    return record != nullptr ? record->dialog->layout : none;
}

// Replaces the whole text instead of appending, and keeps the first editCapacity characters. The
// procedure is not told; it sees the text when it asks for it.
void CoreDialogTypeText(HWND dialog, int16_t editId, const std::string& text) {
    DialogControl* control = ControlOf(dialog, editId);
    if (control == nullptr || !EqualsIgnoringAsciiCase(control->className, "EDIT")) return;
    SetControlText(*control, text.substr(0, static_cast<size_t>(control->editCapacity)));
}

// Calls the procedure directly, as if the control had been chosen. An ended dialog gets no further
// commands.
void CoreDialogCommand(HWND dialog, int16_t id) {
    WindowRecord* record = LiveDialog(dialog);
    if (record == nullptr || record->dialog->ended) return;
    record->dialog->procedure(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// A handle with no live dialog counts as ended, so a loop waiting on this also stops once the
// dialog is gone.
bool CoreDialogEnded(HWND dialog) {
    WindowRecord* record = LiveDialog(dialog);
    return record == nullptr || record->dialog->ended;
}

void CoreFailNextDialog() { Core().failNextDialog = true; }

std::string CoreDialogTemplateName(HWND dialog) {
    WindowRecord* record = FindDialog(dialog);
    return record != nullptr ? record->dialog->templateName : "";
}

HWND CoreDialogOwner(HWND dialog) {
    WindowRecord* record = FindDialog(dialog);
    return record != nullptr ? record->dialog->owner : nullptr;
}

// 0 may also mean an unknown dialog or one not ended yet.
int16_t CoreDialogResult(HWND dialog) {
    WindowRecord* record = FindDialog(dialog);
    return record != nullptr ? record->dialog->result : 0;
}

// Falls back to IDOK when the handle is unknown or no button is marked as the default.
int16_t CoreDialogDefaultButton(HWND dialog) {
    WindowRecord* record = FindDialog(dialog);
    if (record == nullptr) return IDOK;
    for (const DialogControl& control : record->dialog->layout.controls) {
        // For example, style 0x50010001 masked with 0x0F leaves 1, which is BS_DEFPUSHBUTTON.
        if (EqualsIgnoringAsciiCase(control.className, "BUTTON") &&
            (control.style & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
            return control.id;
        }
    }
    return IDOK;
}
