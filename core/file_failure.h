// Why a file call failed, taken right after it, before any other call changes the system's
// answer: shared by every writer, so that each message can say "is the disk full?" alike.
#pragma once

// A full disk or quota, told apart from every other failure, and the system's own words.
struct FileFailure {
    bool noRoom = false;
    char text[256] = {};
};

// Fills failure from the file call that has just failed.
void NoteFileFailure(FileFailure& failure);

// "is the disk full?" for a full disk or quota, else the system's words (empty when it gave
// none).
const char* FileFailureReason(const FileFailure& failure);
