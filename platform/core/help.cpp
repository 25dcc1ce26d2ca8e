// WinHelp: the help document is a resource of the program named after the help file;
// showing its index and closing it are left to the backend.
#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"
#include "platform/core/resources.h"

// Answers help requests by command: quitting closes the backend's help, the index command finds
// the named document and hands its text to the backend, and other commands return FALSE. While the
// call log is kept, each request is also recorded with its result, failures included.
static const char* const kHelpTitle = "ARTWHEEL Help";

static BOOL ShowHelpIndex(HWND window, const char* helpFile) {
    const WindowRecord* record = LiveWindow(window);
    // A window that is not live, or has no instance, falls back to the program's own resources.
    HINSTANCE instance = (record != nullptr && record->instance != nullptr) ? record->instance
                                                                            : CoreProgramInstance();
    const ResourceEntry* entry = FindResourceEntry(instance, helpFile, kHelpResourceType);
    if (entry == nullptr) return FALSE;
    std::string document(reinterpret_cast<const char*>(entry->data), entry->size);
    return BackendShowHelp(kHelpTitle, document) ? TRUE : FALSE;
}

BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data) {
    // An integer resource id is not an address to read text from, so it becomes an empty name, as
    // null does; HELP_INDEX then returns FALSE.
    std::string file = helpFile != nullptr && !IS_INTRESOURCE(helpFile) ? helpFile : "";
    LogCall("WinHelp(" + file + "," + std::to_string(command) + ")");
    BOOL result = FALSE;
    if (command == HELP_QUIT) {
        BackendCloseHelp();
        result = TRUE;
    } else if (command == HELP_INDEX && !file.empty()) {
        result = ShowHelpIndex(window, file.c_str());
    }
    if (CallLogKept()) {
        Core().helpCalls.push_back(CoreHelpCall{window, file, command, data, result});
    }
    return result;
}

const std::vector<CoreHelpCall>& CoreHelpCalls() { return Core().helpCalls; }
