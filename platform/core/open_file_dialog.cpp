// GetOpenFileName: the dialog record turned into a request for the backend, the chosen
// path handed back only when it fits the caller's buffer, and the current folder moved to
// where the user ended.
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/host_paths.h"

static std::vector<std::pair<std::string, std::string>> SplitFilters(const char* filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (filter == nullptr) return pairs;
    const char* at = filter;
    while (*at != '\0') {
        std::string description = at;
        at += description.size() + 1;
        std::string pattern = at;
        at += pattern.size() + (pattern.empty() ? 0 : 1);
        pairs.emplace_back(description, pattern);
        if (pattern.empty()) break;  // a description without a pattern closes the list
    }
    return pairs;
}

static std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

static bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The offsets of the file name and of its extension (past the '.'; the terminator when the
// name has none).
static void SetNameOffsets(OPENFILENAME* dialog, const std::string& path) {
    size_t name = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i])) name = i + 1;
    }
    size_t dot = path.find_last_of('.');
    size_t extension = (dot != std::string::npos && dot > name) ? dot + 1 : path.size();
    dialog->nFileOffset = static_cast<WORD>(name);
    dialog->nFileExtension = static_cast<WORD>(extension);
}

static std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// As on Windows, where the dialog itself changes folders while the user looks around. The
// folder is found by the host file rules; one that cannot be entered (gone meanwhile)
// leaves the current one as it is.
static void EnterFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::string hostFolder = folder;
    ResolveHostPath(folder.c_str(), LastComponent::MustExist, &hostFolder);
    std::error_code ignored;
    std::filesystem::current_path(hostFolder, ignored);
}

BOOL GetOpenFileName(OPENFILENAME* dialog) {
    if (dialog == nullptr || dialog->lpstrFile == nullptr || dialog->nMaxFile == 0) return FALSE;
    OpenFileRequest request{
        dialog->hwndOwner,
        TextOrEmpty(dialog->lpstrTitle),
        SplitFilters(dialog->lpstrFilter),
        static_cast<int>(dialog->nFilterIndex),
        std::string(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile)),
        TextOrEmpty(dialog->lpstrInitialDir),
        dialog->Flags,
        {}};
    request.startFolder =
        request.initialDirectory.empty() ? CurrentFolder() : request.initialDirectory;
    const OpenFileAnswer answer = BackendChooseOpenFile(request);
    if (!(dialog->Flags & OFN_NOCHANGEDIR)) EnterFolder(answer.folder);
    const std::optional<std::string>& chosen = answer.path;
    if (!chosen) return FALSE;
    if (chosen->size() + 1 > dialog->nMaxFile) {
        std::string message = "The path is too long for this program:\n" + *chosen;
        MessageBox(dialog->hwndOwner, message.c_str(), dialog->lpstrTitle, MB_ICONHAND);
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, chosen->c_str(), chosen->size() + 1);
    SetNameOffsets(dialog, *chosen);
    return TRUE;
}
