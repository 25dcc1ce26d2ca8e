// Fuzz target: Save to Library, Change Text or Delete Current Clip on an arbitrary library,
// with an arbitrary fault schedule of the file calls from the command on, and a kill at an
// arbitrary one of them. Afterwards the library's pair is in step and no picture is lost:
// each file is as it was or as the command makes it, or the message names the backup that
// holds it, and the message tells which; a library still loaded shows what its files hold.
// After a kill, a fresh program loads the library and shows it as before the command or as
// after it, and says so when it finished or undid an interrupted delete.
//
// Input: the command (and, for a save, whether the target pair exists, and the source's
// container); the picture to act on; the file call of the command at which the program is
// killed (0 for none); the number of faults, then (call kind, which one, fail or cut short)
// for each; the length of the typed name, then the name; then the library as the container
// targets take it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "editing/text_entry_proc.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/crash_session.h"
#include "tests/support/library_files.h"

namespace {

enum Command { kSave, kChangeText, kDelete };

constexpr size_t kMostFaults = 4;
constexpr size_t kLongestName = 24;

struct Input {
    Command command = kSave;
    bool targetExists = false;
    LibraryFormat format = OldPrintShop;
    uint8_t picture = 0;
    uint8_t crashAt = 0;
    std::vector<ScheduledFault> faults;
    std::string typed;
    const uint8_t* library = nullptr;
    size_t librarySize = 0;
};

// Takes bytes off the front of the input, zeros once it has run out.
struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t Next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
};

Input Decode(const uint8_t* data, size_t size) {
    Reader reader{data, size};
    Input input;
    const uint8_t command = reader.Next();
    input.command = static_cast<Command>(command % 3);
    input.targetExists = (command & 0x08) != 0;
    input.format =
        input.command == kDelete ? OldPrintShop : static_cast<LibraryFormat>((command >> 4) % 3);
    input.picture = reader.Next();
    input.crashAt = reader.Next();
    const size_t faults = reader.Next() % (kMostFaults + 1);
    for (size_t i = 0; i < faults; ++i) {
        const uint8_t op = reader.Next();
        const uint8_t nth = reader.Next();
        input.faults.push_back(DecodeFault(op, nth, reader.Next(), kEveryFileOp));
    }
    const size_t typed = reader.Next() % (kLongestName + 1);
    for (size_t i = 0; i < typed; ++i) {
        input.typed.push_back(static_cast<char>(reader.Next()));
    }
    input.typed = input.typed.substr(0, input.typed.find('\0'));
    input.library = reader.data;
    input.librarySize = reader.size;
    return input;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Bytes WithoutRecord(const Bytes& file, size_t index, size_t size) {
    Bytes rest(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(index * size));
    rest.insert(rest.end(), file.begin() + static_cast<std::ptrdiff_t>((index + 1) * size),
                file.end());
    return rest;
}

// A target pair put in step before a save: the pictures (a partial last one completed in
// white) stand first; a partial last name is completed when a picture stands for it and
// gives way otherwise; then the shorter side is made up with white pictures or empty names.
struct EvenedPair {
    Bytes data;
    Bytes names;
};
EvenedPair Evened(const Bytes& data, const Bytes& names) {
    EvenedPair pair{data, names};
    const size_t pictures = (data.size() + kSmallPictureSize - 1) / kSmallPictureSize;
    pair.data.resize(pictures * kSmallPictureSize, 0);
    size_t named = names.size() / kNameRecordSize;
    if (names.size() % kNameRecordSize != 0 && pictures > named) ++named;
    pair.names.resize(named * kNameRecordSize, 0);
    const size_t records = std::max(pictures, named);
    pair.data.resize(records * kSmallPictureSize, 0);
    pair.names.resize(records * kNameRecordSize, 0);
    return pair;
}

// The name record the names table holds: trailing blanks (at most ' ' taken as signed) zero.
Bytes TableRecord(const Bytes& names, size_t index) {
    Bytes record(kNameRecordSize, 0);
    if ((index + 1) * kNameRecordSize > names.size()) return record;
    std::copy_n(names.begin() + static_cast<std::ptrdiff_t>(index * kNameRecordSize),
                kNameRecordSize, record.begin());
    for (size_t i = kNameRecordSize; i > 0 && static_cast<int8_t>(record[i - 1]) <= ' '; --i) {
        record[i - 1] = 0;
    }
    return record;
}

class EditingSession {
public:
    explicit EditingSession(const Input& input) : input_(input) {}

    void Run() {
        Prepare();
        RunProgramOnLibrary(library_.dataPath, [this] { AfterLoad(); }, &broken_);
        if (crashed_) CheckAfterCrash();
        AbortIfBroken("Command " + std::to_string(static_cast<int>(input_.command)) +
                          " on picture " + std::to_string(shown_),
                      broken_);
    }

private:
    void Broke(const std::string& what) { broken_.push_back(what); }

    void Prepare() {
        const TempDirectory& directory = FuzzDirectory();
        EmptyFuzzDirectory();
        library_ =
            WriteSmallLibraryInput(input_.format, "SOURCE", input_.library, input_.librarySize);
        targetData_ = directory.File("TARGET.DAT");
        targetNames_ = directory.File("TARGET.NAM");
        if (input_.targetExists) {
            WriteSmallLibrary(directory.path(), "TARGET", OldPrintShop,
                              {PatternedSmallPicture(7), PatternedSmallPicture(8)}, {"T1", "T2"});
        }
        data0_ = *FileContents(library_.dataPath);
        names0_ = *FileContents(library_.namesPath);
        targetData0_ = FileContents(targetData_);
        targetNames0_ = FileContents(targetNames_);
        count_ = names0_.size() / kNameRecordSize;
        edited0_ = ShownEdited();
    }

    // What the library the command edits shows, read from its files.
    ShownLibrary ShownEdited() const {
        if (input_.command == kSave) return ShownFromFiles(OldPrintShop, targetData_, targetNames_);
        return ShownFromFiles(input_.format, library_.dataPath, library_.namesPath);
    }

    void AfterLoad() {
        if (gLibrary.loaded != 1) {
            Broke("the library did not load");
            SimPressKey(VK_ESCAPE);
            return;
        }
        const size_t steps = count_ == 0 ? 0 : input_.picture % count_;
        for (size_t i = 0; i < steps; ++i) SimPressKey(VK_F2);
        SimThen([this] { RunCommand(); });
    }

    void RunCommand() {
        shown_ = gLibrary.currentIndex;
        raw_.assign(gRawPicture, gRawPicture + kSmallPictureSize);
        boxesBefore_ = SimMessageBoxes().size();
        ScheduleFaults(input_.faults);
        InjectFileCrash(input_.crashAt);
        static constexpr WPARAM kCommands[] = {kCommandSaveToLibrary, kCommandChangeText,
                                               kCommandDeleteClip};
        if (input_.command == kSave) {
            SimAnswerOpenFile(targetData_);
            if (targetNames0_) SimAnswerMessageBox(IDYES);
        } else if (input_.command == kChangeText) {
            SimAnswerDialog({{SimDialogAction::Type, kTextEntryEditId, input_.typed},
                             {SimDialogAction::Enter, 0, ""}});
        } else {
            SimAnswerMessageBox(IDYES);
        }
        SimChooseMenu(gMainWindow, kCommands[input_.command]);
        SimThen([this] { AfterCommand(); });
    }

    std::string Message() const {
        const auto& boxes = SimMessageBoxes();
        return boxes.size() > boxesBefore_ ? boxes.back().text : "";
    }

    void AfterCommand() {
        if (FileCrashed()) {
            // The program is dead: its files stay as the kill left them until it has exited.
            crashed_ = true;
            SimPressKey(VK_ESCAPE);
            return;
        }
        ClearFileFaults();  // what the schedule did not reach stays unused
        const std::string message = Message();
        if (input_.command == kSave) CheckSave(message);
        if (input_.command == kChangeText) CheckChangeText(message);
        if (input_.command == kDelete) CheckDelete(message);
        if (gLibrary.loaded == 1) {
            SimTakeCallLog();
            SimPressKey(VK_F2);
            SimThen([this] { CheckShownAsOnDisk(); });
        }
        SimThen([] { SimPressKey(VK_ESCAPE); });
    }

    void ExpectUnchanged(const std::string& path, const std::optional<Bytes>& before,
                         const char* what) {
        if (FileContents(path) != before) Broke(std::string(what) + " changed");
    }

    void CheckSave(const std::string& message) {
        ExpectUnchanged(library_.dataPath, data0_, "the source's data file");
        ExpectUnchanged(library_.namesPath, names0_, "the source's names file");
        const Bytes data0 = targetData0_.value_or(Bytes{});
        const Bytes names0 = targetNames0_.value_or(Bytes{});
        const Bytes data1 = FileContents(targetData_).value_or(Bytes{});
        const Bytes names1 = FileContents(targetNames_).value_or(Bytes{});
        const EvenedPair evened = Evened(data0, names0);
        const Bytes savedData = Concatenated({evened.data, raw_});
        const Bytes savedNames = Concatenated({evened.names, TableRecord(names0_, shown_)});
        if (StartsWith(message, "File ") && Contains(message, "Successfully saved.")) {
            if (data1 != savedData || names1 != savedNames)
                Broke("a save reported that is not there");
            return;
        }
        if (!StartsWith(message, "Unable to save file ")) {
            if (data1 != data0 || names1 != names0) Broke("the target changed: " + message);
            return;
        }
        // Back as it was, and a file the save made is gone again.
        if (!Contains(message, "could not be cut back")) {
            if (FileContents(targetData_) != targetData0_ ||
                FileContents(targetNames_) != targetNames0_) {
                Broke("a failed save left bytes or files behind");
            }
            return;
        }
        // Cut back only in part: nothing the target held is lost, and the message says so.
        if (data1.size() < data0.size() || !std::equal(data0.begin(), data0.end(), data1.begin()) ||
            names1.size() < names0.size() ||
            !std::equal(names0.begin(), names0.end(), names1.begin())) {
            Broke("a failed save lost what the target held");
        }
    }

    void CheckChangeText(const std::string& message) {
        ExpectUnchanged(library_.dataPath, data0_, "the data file");
        const Bytes names1 = FileContents(library_.namesPath).value_or(Bytes{});
        if (names1.size() != names0_.size()) {
            Broke("the names file changed its length");
            return;
        }
        for (size_t i = 0; i < count_; ++i) {
            const auto at = [&](const Bytes& file) {
                return Bytes(file.begin() + static_cast<std::ptrdiff_t>(i * kNameRecordSize),
                             file.begin() + static_cast<std::ptrdiff_t>((i + 1) * kNameRecordSize));
            };
            if (i != shown_ && at(names1) != at(names0_)) Broke("another name changed");
        }
        if (shown_ >= count_) return;
        const Bytes record(
            names1.begin() + static_cast<std::ptrdiff_t>(shown_ * kNameRecordSize),
            names1.begin() + static_cast<std::ptrdiff_t>((shown_ + 1) * kNameRecordSize));
        const Bytes old(
            names0_.begin() + static_cast<std::ptrdiff_t>(shown_ * kNameRecordSize),
            names0_.begin() + static_cast<std::ptrdiff_t>((shown_ + 1) * kNameRecordSize));
        if (StartsWith(message, "Unable to save the new name")) return;
        // Files that could not be held and checked are left as they were.
        if (StartsWith(message, "Unable to change the name.\n")) {
            if (record != old) Broke("a refused rename changed the name");
            return;
        }
        if (!message.empty()) Broke("Change Text said: " + message);
        if (input_.typed.empty()) {
            if (record != old) Broke("an empty name was written");
            return;
        }
        // The typed text as the field took it, at most 15 characters, then zeros.
        const auto text = std::find(record.begin(), record.end(), 0);
        const std::string written(record.begin(), text);
        const bool zeros = std::all_of(text, record.end(), [](uint8_t b) { return b == 0; });
        if (written.empty() || written.size() >= kNameRecordSize ||
            input_.typed.compare(0, written.size(), written) != 0 || !zeros) {
            Broke("the new name record is not the typed name");
        }
    }

    void CheckDelete(const std::string& message) {
        const std::string data = library_.dataPath;
        const std::string names = library_.namesPath;
        const std::string dataBackup = data.substr(0, data.size() - 1) + "$";
        const std::string namesBackup = names.substr(0, names.size() - 1) + "$";
        const std::optional<Bytes> data1 = FileContents(data);
        const std::optional<Bytes> names1 = FileContents(names);
        const bool unchanged = data1 == data0_ && names1 == names0_;
        const bool deleted = shown_ < count_ && data0_.size() >= kSmallPictureSize * count_ &&
                             data1 == WithoutRecord(data0_, shown_, kSmallPictureSize) &&
                             names1 == WithoutRecord(names0_, shown_, kNameRecordSize);
        const bool gone = !data1 && !names1;
        const auto backupHolds = [&](const std::string& backup, const Bytes& original) {
            return FileContents(backup) == original;
        };
        if (StartsWith(message, "Picture Deleted")) {
            if (!deleted && !gone &&
                !(Contains(message, "names file") && !data1 && names1 == names0_)) {
                Broke("a delete reported that is not on disk");
            }
            if (Contains(message, dataBackup) && !backupHolds(dataBackup, data0_)) {
                Broke("the data backup named does not hold the pictures");
            }
            return;
        }
        if (StartsWith(message, "Unable to delete picture.")) {
            if (Contains(message, "could not be put back")) {
                const bool dataSafe = Contains(message, dataBackup)
                                          ? backupHolds(dataBackup, data0_)
                                          : data1 == data0_;
                const bool namesSafe = Contains(message, namesBackup)
                                           ? backupHolds(namesBackup, names0_)
                                           : names1 == names0_;
                if (!dataSafe || !namesSafe) Broke("pictures lost where the message points");
                return;
            }
            if (!unchanged) Broke("a failed delete changed the library");
            if (FileContents(dataBackup) || FileContents(namesBackup)) Broke("a backup left unnamed");
            return;
        }
        if (!unchanged) Broke("the library changed without a word: " + message);
    }

    // A fresh program loads the library the killed command edited (settling an interrupted
    // delete), and it shows as before the command or as after it, as its message says.
    void CheckAfterCrash() {
        const FreshLoad load =
            LoadAfresh(input_.command == kSave ? targetData_ : library_.dataPath);
        const ShownLibrary now = ShownEdited();
        std::string said;
        for (const std::string& message : load.messages) said += message + "\n";
        if (Contains(said, "do not show whether") || Contains(said, "could not be finished")) {
            Broke("after the kill, the delete was not settled: " + said);
        }
        const bool before = now == edited0_;
        if (Contains(said, "the delete was undone") && !before) Broke("an undone delete is not");
        if (Contains(said, "the delete was finished") && before) Broke("a finished delete is not");
        if (input_.command == kSave) ExpectTargetAsBeforeOrAfter();
        if (before) return;
        if (input_.command == kSave) ExpectSavedOrEvened(now);
        if (input_.command == kChangeText) ExpectRenamed(now);
        if (input_.command == kDelete) ExpectDeleted(now);
    }

    // Once the load has settled what the killed save left, the target's files are byte for
    // byte those before the save (a file it lacked still missing) or those after it.
    void ExpectTargetAsBeforeOrAfter() {
        const std::optional<Bytes> data1 = FileContents(targetData_);
        const std::optional<Bytes> names1 = FileContents(targetNames_);
        if (data1 == targetData0_ && names1 == targetNames0_) return;
        const EvenedPair evened =
            Evened(targetData0_.value_or(Bytes{}), targetNames0_.value_or(Bytes{}));
        if (data1 == Concatenated({evened.data, raw_}) &&
            names1 == Concatenated({evened.names, TableRecord(names0_, shown_)})) {
            return;
        }
        Broke("after the kill, the target is neither as before the save nor as after it");
    }

    // Every picture the target showed still shows with its name (one it lacked becomes
    // white); what follows are pictures that had no name, with an empty one, and the saved
    // picture with its name last.
    void ExpectSavedOrEvened(const ShownLibrary& now) {
        const size_t count = edited0_.loaded ? edited0_.names.size() : 0;
        if (!now.loaded || now.names.size() < count) {
            Broke("after the kill, the target lost pictures");
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (now.names[i] != edited0_.names[i] ||
                (!edited0_.pictures[i].empty() && now.pictures[i] != edited0_.pictures[i])) {
                Broke("after the kill, a picture of the target changed");
            }
        }
        const Bytes data0 = targetData0_.value_or(Bytes{});
        for (size_t i = count; i < now.names.size(); ++i) {
            const bool saved = i + 1 == now.names.size() && now.pictures[i] == raw_;
            const bool evened = now.names[i].empty() && i * kSmallPictureSize < data0.size();
            if (!saved && !evened) {
                Broke("after the kill, the target shows picture " + std::to_string(i) + " of " +
                      std::to_string(now.names.size()) + ", named \"" + now.names[i] +
                      "\", which it did not hold and was not saved");
            }
        }
    }

    void ExpectRenamed(const ShownLibrary& now) {
        if (now.pictures != edited0_.pictures || now.names.size() != edited0_.names.size()) {
            Broke("after the kill, Change Text changed more than a name");
            return;
        }
        for (size_t i = 0; i < now.names.size(); ++i) {
            if (i != shown_ && now.names[i] != edited0_.names[i]) {
                Broke("after the kill, another name changed");
            }
        }
    }

    void ExpectDeleted(const ShownLibrary& now) {
        ShownLibrary after = edited0_;
        if (shown_ < after.names.size()) {
            after.pictures.erase(after.pictures.begin() + static_cast<std::ptrdiff_t>(shown_));
            after.names.erase(after.names.begin() + static_cast<std::ptrdiff_t>(shown_));
        }
        const bool removedWhole = !now.loaded && edited0_.names.size() == 1;
        if (now != after && !removedWhole) Broke("after the kill, the library is neither as "
                                                 "before the delete nor as after it");
    }

    // The next picture shown is the one the files now hold, under its own number and name.
    void CheckShownAsOnDisk() {
        if (gLibrary.loaded != 1) return;  // a failure on reading shows its own message
        const Bytes data = FileContents(library_.dataPath).value_or(Bytes{});
        const Bytes names = FileContents(library_.namesPath).value_or(Bytes{});
        const ReferenceLibrary now = ReferenceSmallLibrary(input_.format, library_.dataPath,
                                                           library_.namesPath, data, names);
        const size_t index = gLibrary.currentIndex;
        if (index >= now.pictures.size()) {
            Broke("picture " + std::to_string(index) + " is not in the library");
            return;
        }
        const ExpectedPicture& picture = now.pictures[index];
        if (!std::equal(picture.stored.begin(), picture.stored.end(), gRawPicture)) {
            Broke("the picture on show is not the one its file holds");
        }
        std::vector<std::string> texts;
        for (const std::string& call : SimTakeCallLog()) {
            if (StartsWith(call, "TextOut(")) texts.push_back(call.substr(8, call.size() - 9));
        }
        const bool renamed = input_.command == kChangeText && index == shown_;
        if (texts.size() < 2 || texts[texts.size() - 2] != "Picture #" + std::to_string(index) ||
            (!renamed && texts.back() != picture.name)) {
            Broke("the picture on show is not numbered and named as its files say");
        }
    }

    const Input& input_;
    bool crashed_ = false;
    ShownLibrary edited0_;
    ReferenceLibrary library_;
    std::string targetData_;
    std::string targetNames_;
    Bytes data0_;
    Bytes names0_;
    std::optional<Bytes> targetData0_;
    std::optional<Bytes> targetNames0_;
    size_t count_ = 0;
    size_t shown_ = 0;
    Bytes raw_;
    size_t boxesBefore_ = 0;
    std::vector<std::string> broken_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input input = Decode(data, size);
    SimReset();
    SimSetSystemMetric(SM_CXSCREEN, 300);
    SimSetSystemMetric(SM_CYSCREEN, 300);
    gLibrary = LibraryState{};
    EditingSession(input).Run();
    return 0;
}
