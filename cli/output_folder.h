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

// The folder a folder run writes into: outFolder, or the listed folder itself when none was
// given, made when missing. False, with the problem reported, when it cannot be made.
bool MakeRunFolder(const std::string& folder, const std::string& outFolder, std::string& target);

// What stands in the folder under name in any letter case: its stored name, or empty.
std::string FindEntry(const OutputFolder& folder, const std::string& name);

// A file being written under its temporary name, to take its own name once finished.
struct OutputFile {
    std::string name;
    std::string existing;   // the stored name of the entry it replaces; empty: none
    std::string temporary;  // empty while the file has no name at all
    DosStream* stream = nullptr;
    bool failed = false;    // a write failed: it will not take its name
};

// Starts name in folder, by the rules of WriteOutputFile; Written when file's stream is open.
OutputResult BeginOutputFile(OutputFolder& folder, const std::string& name, bool replace,
                             OutputFile& file);
void AppendOutputFile(OutputFile& file, const void* bytes, size_t count);
// Closes file and, when keep is set and every write went through, renames it into place;
// otherwise removes it (WriteFailed, or NotRemoved with its name in leftName).
OutputResult FinishOutputFile(OutputFolder& folder, OutputFile& file, bool keep,
                              std::string& leftName);

// Writes bytes to name in folder: into a new file that has no name (where the file system
// can make one) or a temporary name, given name once complete. An existing entry is replaced only with replace, and only when it is an
// ordinary file the user may write; it keeps its stored spelling. A temporary file that an
// earlier, killed run left for name is removed. On failure nothing of this call stays, and
// the temporary file's name is in leftName when it could not be removed.
OutputResult WriteOutputFile(OutputFolder& folder, const std::string& name,
                             const std::vector<BYTE>& bytes, bool replace, std::string& leftName);

// Waits until everything written into the folder, and the folder's entries, are on storage.
bool SyncOutputFolder(const OutputFolder& folder);
