// The main window's procedure: the menu bar on creation, painting, the end of the program
// when the window goes, and the dispatch of the twelve commands.
#include "common/commands.h"
#include "common/cursor.h"
#include "app/help.h"
#include "app/main_window.h"
#include "clipboard/copy_to_clipboard.h"
#include "editing/change_text.h"
#include "editing/delete_current_clip.h"
#include "editing/save_to_library.h"
#include "common/library_state.h"
#include "export/export_library_to_bmp.h"
#include "library/load_library_command.h"
#include "library/show_next_picture.h"
#include "view/picture_view.h"

namespace {

bool LibraryLoaded() { return gLibrary.loaded == 1; }

LRESULT ShowNextPictureCommand() {
    ShowWaitCursor();
    ShowNextPicture();
    ShowArrowCursor();
    return 0;
}

// The menu item and the accelerator key of a command send the same message; lParam, which
// tells them apart, is not looked at. neXt and the copies quietly do nothing without a
// library; every other command decides for itself whether it can run.
LRESULT DispatchCommand(HWND window, WPARAM command, LPARAM lParam) {
    switch (command) {
        case kCommandLoadLibrary:
            return LoadLibraryCommand(window);
        case kCommandExportToBmp:
            return ExportLibraryToBmp(window);
        case kCommandChangeText:
            return ChangeText(window);
        case kCommandSaveToLibrary:
            return SaveToLibrary(window);
        case kCommandDeleteClip:
            return DeleteCurrentClip(window);
        case kCommandNext:
            if (LibraryLoaded()) return ShowNextPictureCommand();
            break;
        case kCommandCopy:
        case kCommandThinCopy:
        case kCommandSmallCopy:
            if (!LibraryLoaded()) break;
            // The copy reports its own failures; the command's result says nothing more.
            CopyToClipboard(window, command);
            return 0;
        case kCommandHelp:
            return ShowHelp(window);
        case kCommandAbout:
            return ShowAbout(window);
        case kCommandExit:
            DestroyWindow(window);
            return 0;
    }
    return DefWindowProc(window, WM_COMMAND, command, lParam);
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            BuildMenuBar(window);
            return 0;
        case WM_PAINT:
            return PaintMainWindow(window);
        case WM_DESTROY:
            QuitHelp(window);
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            return DispatchCommand(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}
