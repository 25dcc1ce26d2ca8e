// Fuzz target: an arbitrary path chosen in the open-file dialog, inside a directory that
// holds a library of each format, a library under a directory with a '.' in its name, and
// files and directories that are no library. The derived paths, the message or the library
// shown must follow the path rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/library_formats.h"
#include "platform/dos.h"
#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"

namespace {

// The libraries and the other entries the paths may reach.
void MakeTheDirectory() {
    static bool made = false;
    if (made) return;
    made = true;
    const TempDirectory& directory = FuzzDirectory();
    for (LibraryFormat format : {OldPrintShop, NewPrintShop, OldPrintMaster}) {
        WriteSmallLibrary(
            directory.path(), "ANIMALS", format,
            {PatternedSmallPicture(static_cast<uint8_t>(format)), PatternedSmallPicture(9)},
            {"CAT", "DOG"});
    }
    WritePartnerLibrary(directory.path(), "ANIMALS",
                        {MakePartnerPicture("CAT", 3, 2, 1), MakePartnerPicture("DOG", 2, 5, 2)});
    directory.MakeDirectory("ART.OLD");
    WriteSmallLibrary(directory.File("ART.OLD"), "CATS", OldPrintShop, {PatternedSmallPicture(5)},
                      {"TOM"});
    WriteFileBytes(directory.File("ART.OLD/CATS"), Bytes{1, 2, 3});
    WriteFileBytes(directory.File("NOTES.TXT"), Bytes{'h', 'i'});
    WriteFileBytes(directory.File("LONELY.DAT"), SmallPicture());
    directory.MakeDirectory("FOLDER.NAM");
}

bool Separator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

struct Derived {
    LibraryFormat format = OldPrintShop;
    std::string dataPath;
    std::string namesPath;
};

// The path rules written out again: the extension starts at the last '.' after the last
// separator (never at the path's first byte); with none, ".DAT".
Derived Derive(const std::string& path) {
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (Separator(path[i])) nameStart = i + 1;
    }
    size_t base = path.size();
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot >= nameStart && dot > 0) base = dot;
    const std::string extension = base == path.size() ? ".DAT" : path.substr(base);
    Derived derived;
    for (int row = OldPrintShop; row <= PrintPartner; ++row) {
        const auto format = static_cast<LibraryFormat>(row);
        if (SameIgnoringAsciiCase(extension, DataExtension(format)) ||
            SameIgnoringAsciiCase(extension, NamesExtension(format))) {
            derived.format = static_cast<LibraryFormat>(row);
            break;
        }
    }
    derived.dataPath = path.substr(0, base) + DataExtension(derived.format);
    derived.namesPath = path.substr(0, base) + NamesExtension(derived.format);
    return derived;
}

// The whole of an ordinary file reached by the program's file rules, or nothing.
std::optional<Bytes> ReadByDosRules(const std::string& path) {
    const int16_t file = DosOpen(path.c_str(), kDosReadOnly);
    if (file == -1) return std::nullopt;
    Bytes bytes(static_cast<size_t>(DosFileLength(file)));
    const int32_t got = DosRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
    DosClose(file);
    if (got != static_cast<int32_t>(bytes.size())) return std::nullopt;
    return bytes;
}

std::string StoredName(const std::string& path) {
    DosFindData found{};
    return DosFindFirst(path.c_str(), 0, &found) == 0 ? found.name : "";
}

// What choosing path must lead to.
ReferenceLibrary Expected(const std::string& path, const Derived& derived) {
    ReferenceLibrary nothing;
    if (path.size() + 1 > kPathCapacity) {
        nothing.refusal = "The path is too long for this program:\n" + path;
        return nothing;
    }
    if (!DosIsOrdinaryFile(path.c_str())) return nothing;  // the command lets it go
    if (derived.dataPath.size() + 1 > kPathCapacity ||
        derived.namesPath.size() + 1 > kPathCapacity) {
        nothing.refusal = "Error! The path " + path + " is too long.";
        return nothing;
    }
    const std::optional<Bytes> data = ReadByDosRules(derived.dataPath);
    if (!data) {
        nothing.refusal = "Error! Unable to open " + derived.dataPath + ".";
        return nothing;
    }
    if (derived.format == PrintPartner) return ReferencePartnerLibrary(derived.dataPath, *data);
    const std::optional<Bytes> names = ReadByDosRules(derived.namesPath);
    if (!names) {
        nothing.refusal = "Error! Unable to open " + derived.namesPath + ".";
        return nothing;
    }
    return ReferenceSmallLibrary(derived.format, derived.dataPath, derived.namesPath, *data,
                                 *names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeTheDirectory();
    const std::string typed(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size));
    const std::string path = FuzzDirectory().path() + "/" + typed;
    const Derived derived = Derive(path);

    SimReset();
    const ReferenceLibrary library = Expected(path, derived);
    ViewingPlan plan = PlanThroughTheEnd(library, StoredName(derived.dataPath), false);
    plan.chosenPath = path;
    RunCheckedSession(plan, library);

    // The paths of what was tried outlive the library; nothing was tried when the chosen
    // file was not there.
    const bool tried = path.size() + 1 <= kPathCapacity && DosIsOrdinaryFile(path.c_str()) &&
                       library.refusal.find("The path ") == std::string::npos;
    const bool pathsRight =
        tried ? gLibrary.dataPath == derived.dataPath && gLibrary.namesPath == derived.namesPath
              : gLibrary.dataPath[0] == '\0';
    if (!pathsRight) {
        std::fprintf(stderr, "Choosing %s derived %s and %s\n", path.c_str(), gLibrary.dataPath,
                     gLibrary.namesPath);
        std::abort();
    }
    return 0;
}
