// The folder a command-line run writes many files into: listed once, its names matched
// without regard to letter case from that listing, each new file written under a temporary
// name and renamed into place once complete.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos.h"
#include "platform/windows.h"

struct OutputFolder {
    std::string path;  // as the user spelled it, for messages
    DosFolder* open = nullptr;
    // Every entry of the listing, by its name with the ASCII letters in lower case.
    std::unordered_map<std::string, std::string> entries;
    // Temporary files of this program's pattern (NAME.$00 to NAME.$99) that a killed run
    // left, by the name they were for (NAME, in lower case).
    std::unordered_multimap<std::string, std::string> leftovers;
};

enum class OutputResult {
    Opened,  // BeginOutputFile only: the file is open for writing, and nothing is written yet
    Written,
    Exists,          // an entry of that name is there and replacing was not asked for
    NotReplaceable,  // an entry of that name is no ordinary file, or the user may not write it
    NotCreated,      // no temporary file could be made
    WriteFailed,     // writing, closing or renaming the new file failed; it has been removed
    NotRemoved,      // as WriteFailed, and the temporary file could not be removed either
};

// Opens the folder at path, matching its last component without regard to letter case, and
// lists it; a missing folder is created when create is set. False when it cannot, with a
// message in problem, which stays empty when the folder is only missing.
bool OpenOutputFolder(const std::string& path, bool create, OutputFolder& folder,
                      std::string& problem);
void CloseOutputFolder(OutputFolder& folder);

// Where a run's output folder is: the path the user named (which may be a link they made),
// or an entry of a folder run's folder, reached beneath it and never through a link, so
// that a link planted there cannot send the files elsewhere.
struct OutputPlace {
    std::string path;                      // for messages; opened as it stands without within
    const OutputFolder* within = nullptr;  // the folder run's folder, listed
    std::string name;                      // the entry of within, in any letter case
};

// OpenOutputFolder for a place; an entry of within that is a link or no folder is refused.
bool OpenOutputPlace(const OutputPlace& place, bool create, OutputFolder& folder,
                     std::string& problem);

// The folder a folder run writes into: outFolder, or the listed folder itself when none was
// given, made when missing. False, with the problem reported, when it cannot be made.
bool MakeRunFolder(const std::string& folder, const std::string& outFolder, std::string& target);

// What stands in the folder under name in any letter case: its stored name, or empty.
std::string FindEntry(const OutputFolder& folder, const std::string& name);
// The temporary files that earlier runs left in the folder for name (NAME.$00 and so on).
std::vector<std::string> LeftoversOf(const OutputFolder& folder, const std::string& name);

// The text of the ordinary file name in folder, read without following a link: false when
// there is none or it is larger than limit bytes.
bool ReadFolderFile(const OutputFolder& folder, const std::string& name, size_t limit,
                    std::string& text);

// A file being written under its temporary name, to take its own name once finished.
struct OutputFile {
    std::string name;
    std::string existing;   // the stored name of the entry it replaces; empty: none
    std::string temporary;  // empty while the file has no name at all
    DosStream* stream = nullptr;
    bool failed = false;  // a write failed: it will not take its name
    // Why the first call that failed failed: "is the disk full?" for a full disk or quota,
    // else the system's own words; empty while nothing failed.
    std::string why;
};

// Starts name in folder, by the rules of WriteOutputFile; Opened when file's stream is open.
OutputResult BeginOutputFile(OutputFolder& folder, const std::string& name, bool replace,
                             OutputFile& file);
void AppendOutputFile(OutputFile& file, const void* bytes, size_t count);
// Closes file and, when keep is set and every write went through, renames it into place;
// otherwise removes it (WriteFailed, or NotRemoved with its name in leftName).
OutputResult FinishOutputFile(OutputFolder& folder, OutputFile& file, bool keep,
                              std::string& leftName);

// Writes bytes to name in folder: into a new file that has no name (where the file system
// can make one) or a temporary name, given name once complete. An existing entry is
// replaced only with replace, and only when it is an ordinary file the user may write (never
// a link); it keeps its stored spelling. A temporary file that an earlier run left for name
// is removed once no run holds it. On failure nothing of this call stays, file.why says why,
// and the temporary file's name is in leftName when it could not be removed.
OutputResult WriteOutputFile(OutputFolder& folder, const std::string& name,
                             const std::vector<BYTE>& bytes, bool replace, OutputFile& file,
                             std::string& leftName);

// Removes the ordinary file name of the folder that a run wrote earlier (never a link), with
// the temporary files earlier runs left for it: true when it is gone.
bool RemoveOutputFile(OutputFolder& folder, const std::string& name);

// Waits until everything written into the folder, and the folder's entries, are on storage:
// empty when they are, else why not, as OutputFile's why.
std::string SyncOutputFolder(const OutputFolder& folder);
