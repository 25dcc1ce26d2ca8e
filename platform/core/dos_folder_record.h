// What an open DOS folder holds, shared by the files that act relative to one: its host
// descriptor and path. Private to the core.
#pragma once

#include <string>

struct DosFolder {
    int descriptor;
    std::string hostPath;  // as resolved when opened: the key its listing is remembered by
    // The same with every link on the way followed, once a listing or the folder it was
    // opened in has found it; empty until then.
    std::string realPath;
    bool made = false;  // made empty by the call that opened it
};
