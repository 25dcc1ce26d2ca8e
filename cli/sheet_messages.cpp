// The reports of artwheel-sheet's writing: one line on standard error for each failure,
// naming the file and the reason, so that a batch run says which library or sheet went wrong.
#include "cli/sheet_messages.h"

#include <string>

#include "cli/command_messages.h"
#include "core/library_formats.h"

namespace {

// " (is the disk full?)" for a full disk or quota, else the system's words in brackets;
// nothing when the system gave none.
std::string Reason(const SheetDetails& details) {
    // The empty string passes through unchanged, so callers can append the result without testing
    // it. With a reason, "writing the sheet failed" becomes "writing the sheet failed (REASON)";
    // without one, the message simply goes on.
    const std::string reason = FileFailureReason(details.failure);
    return reason.empty() ? reason : " (" + reason + ")";
}

}  // namespace

std::string AppendSettleText(const SheetDetails& details) {
    // DescribeAppendSettle fills this local buffer within the size it is given, and the return
    // copies the text into a string before the buffer goes.
    char text[2 * kPathCapacity];
    DescribeAppendSettle(details.appendSettle, details.appended, text, sizeof text);
    return text;
}

std::string NoContactSheetProblem(LibraryFormat format) {
    // The first piece is made a std::string because two plain character pointers cannot be joined
    // with +.
    return std::string("an \"") + FormatMessageName(format) + "\" library has no contact sheet";
}

// Each case picks the path the user has to look at: the names or picture-data file when reading
// the library failed, the sheet when the output did. The switch has no default, so a result added
// to SheetResult without a case here would go unreported.
void ReportSheetResult(const SheetLibrary& library, const char* sheetPath, SheetFormat format,
                       SheetResult result, const SheetDetails& details) {
    const std::string formatName = SheetFormatName(format);
    switch (result) {
        // Success prints nothing here, as this function only reports problems.
        case SheetResult::Written:
            return;
        case SheetResult::NotSmallPictures:
            return ReportProblem(library.dataPath, NoContactSheetProblem(library.format));
        // Neither library file is at fault when the font or memory is missing, so these two cases
        // name the sheet.
        case SheetResult::NoFont:
            return ReportProblem(sheetPath, "not written: the font is missing");
        case SheetResult::NoMemory:
            return ReportProblem(sheetPath, "not written: out of memory");
        case SheetResult::NamesNotOpened:
            return ReportProblem(library.namesPath, "cannot open the names file");
        case SheetResult::DataNotOpened:
            return ReportProblem(library.dataPath, "cannot open the picture-data file");
        // The library as a whole is concerned here and in the next case, and its picture-data file
        // stands for it.
        case SheetResult::LibraryBusy:
            return ReportProblem(library.dataPath, "another program is changing the library; "
                                                   "no sheet written");
        case SheetResult::LibraryChanged:
            return ReportProblem(library.dataPath, "the library's files were replaced while "
                                                   "they were read; no sheet written");
        // The settling text leads the message and gives the cause, so it must not be empty here:
        // the line would then begin with the semicolon.
        case SheetResult::AppendUnsettled:
            return ReportProblem(library.dataPath,
                                 AppendSettleText(details) + "; no sheet written");
        case SheetResult::NamesTooLarge:
            return ReportProblem(library.namesPath, "too large to be a picture library names file");
        case SheetResult::OutputIsLibrary:
            return ReportProblem(sheetPath, "is a library file; a sheet never replaces one");
        // The wanted format appears twice: a .png sheet aimed at a BMP file gives "is not a PNG
        // file; a sheet replaces only a PNG file".
        case SheetResult::OutputOtherFormat:
            return ReportProblem(sheetPath, "is not a " + formatName +
                                                " file; a sheet replaces only a " + formatName +
                                                " file");
        case SheetResult::OutputNotOrdinary:
            return ReportProblem(sheetPath, "is not an ordinary file; no sheet can replace it");
        case SheetResult::OutputUnreadable:
            return ReportProblem(sheetPath, "cannot be read to tell whether it is a BMP file; "
                                            "nothing was replaced");
        case SheetResult::NotWritable:
            return ReportProblem(sheetPath, "you may not write this file; nothing was replaced");
        // Unlike the other failures, this one leaves the new sheet in place, so its message must
        // not say that nothing was replaced.
        case SheetResult::NotDurable:
            return ReportProblem(sheetPath, "the sheet is in place, but its folder could not "
                                            "be synced: a power cut may undo it");
        case SheetResult::OutputNotCreated:
            return ReportProblem(sheetPath, "cannot create a new file in its folder" +
                                                Reason(details));
        case SheetResult::NamesReadFailed:
            return ReportProblem(library.namesPath, "read error; no sheet written");
        case SheetResult::DataReadFailed:
            return ReportProblem(library.dataPath, "read error; no sheet written");
        case SheetResult::WriteFailed:
            return ReportProblem(sheetPath, "writing the sheet failed" + Reason(details) +
                                                "; nothing was replaced");
        // The sheet was complete by now and only the last step failed, so the wording differs from
        // that of a failed write.
        case SheetResult::ReplaceFailed:
            return ReportProblem(sheetPath, "the finished sheet could not be put in its place" +
                                                Reason(details) + "; nothing was replaced");
    }
}
