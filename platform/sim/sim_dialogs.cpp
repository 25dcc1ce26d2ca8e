// Scripted answers to message boxes, open-file dialogs and modal dialogs, and the records
// of what the program showed.
#include <algorithm>

#include "platform/core/desktop_hooks.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim_state.h"

// Answers each message box, file dialog and modal dialog from queues that a test fills beforehand,
// so nothing waits for a user. The SimAnswer functions append to the queues in the shared state,
// and the Backend functions take from the front, fall back to a default when empty, and keep a
// record. Records returned by reference are the live vectors, so they grow with later calls.
constexpr UINT kButtonsMask = 0x000F;

void SimAnswerMessageBox(int16_t button) { Sim().messageBoxAnswers.push_back(button); }

const std::vector<SimMessageBox>& SimMessageBoxes() { return Sim().messageBoxes; }

int16_t BackendMessageBox(HWND owner, const std::string& text, const std::string& caption,
                          UINT flags) {
    // The mask drops icon and modality bits: MB_YESNO with MB_ICONQUESTION is 0x0024, which masks
    // to 4 and defaults to IDYES.
    int16_t answer = (flags & kButtonsMask) == MB_YESNO ? IDYES : IDOK;
    if (!Sim().messageBoxAnswers.empty()) {
        answer = Sim().messageBoxAnswers.front();
        Sim().messageBoxAnswers.pop_front();
    }
    Sim().messageBoxes.push_back(
        SimMessageBox{owner, text, caption, CoreMessageBoxCaptionWasNull(), flags, answer});
    return answer;
}

static bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// A chosen file's folder: the path up to its last separator ("/" for a file at the root),
// or nothing for a bare name.
static std::string FolderOf(const std::string& path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    if (last == path.rend()) return {};
    // This equals the separator's index: 3 for "art/a.txt", giving "art"; 0 for "/a.txt", where
    // one character is kept.
    const size_t length = static_cast<size_t>(path.rend() - last) - 1;
    return path.substr(0, length == 0 ? 1 : length);
}

void SimAnswerOpenFile(std::optional<std::string> path, std::string endFolder) {
    // Must come before the move below, which takes the path's text.
    if (endFolder.empty() && path) endFolder = FolderOf(*path);
    Sim().openFileAnswers.push_back(OpenFileAnswer{std::move(path), std::move(endFolder)});
}

const std::vector<OpenFileRequest>& SimOpenFileRequests() { return Sim().openFileRequests; }

OpenFileAnswer BackendChooseOpenFile(const OpenFileRequest& request) {
    Sim().openFileRequests.push_back(request);
    if (Sim().openFileAnswers.empty()) return {};
    OpenFileAnswer answer = std::move(Sim().openFileAnswers.front());
    Sim().openFileAnswers.pop_front();
    return answer;
}

void SimAnswerDialog(std::vector<SimDialogAction> actions) {
    Sim().dialogScripts.push_back(std::move(actions));
}

void SimFailNextDialog() { CoreFailNextDialog(); }

const std::vector<SimDialogRun>& SimDialogRuns() { return Sim().dialogRuns; }

static void Perform(HWND dialog, const SimDialogAction& action) {
    switch (action.kind) {
        case SimDialogAction::Type:
            CoreDialogTypeText(dialog, action.id, action.text);
            break;
        case SimDialogAction::Press:
            CoreDialogCommand(dialog, action.id);
            break;
        case SimDialogAction::Enter:
            CoreDialogCommand(dialog, CoreDialogDefaultButton(dialog));
            break;
        case SimDialogAction::Escape:
            CoreDialogCommand(dialog, IDCANCEL);
            break;
    }
}

void BackendRunModalDialog(HWND dialog) {
    std::vector<SimDialogAction> actions;
    if (!Sim().dialogScripts.empty()) {
        actions = std::move(Sim().dialogScripts.front());
        // Removed before the actions run, so a dialog opened by one of them takes the next script.
        Sim().dialogScripts.pop_front();
    }
    for (const SimDialogAction& action : actions) {
        // An action may end the dialog; the rest of its script is then dropped, not passed to the
        // next dialog.
        if (CoreDialogEnded(dialog)) break;
        Perform(dialog, action);
    }
    // Read before the forced close, which would hide that the script left the dialog open.
    bool unfinished = !CoreDialogEnded(dialog);
    if (unfinished) CoreCloseDialog(dialog, 0);
    Sim().dialogRuns.push_back(SimDialogRun{CoreDialogTemplateName(dialog), CoreDialogOwner(dialog),
                                            CoreDialogLayout(dialog), unfinished,
                                            CoreDialogResult(dialog)});
}
