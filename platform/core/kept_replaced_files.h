// Files that a run's placing replaces, kept open until the run's folders are synced: freeing
// a replaced file inside its rename holds up every other worker renaming in that folder.
#pragma once

// Between a set's file-system syncs and its folders' syncs (DosSyncOwedFileSystems and
// DosSyncOwedFolders), keeps the file at path (relative to folder, a descriptor or
// AT_FDCWD) from being freed when the rename about to be made replaces it; outside that
// phase, and when it cannot be kept, does nothing. Its space is freed once the folders'
// syncs have ended.
void KeepReplacedFile(int folder, const char* path);
