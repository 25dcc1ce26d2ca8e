// What a killed append left, settled from its intent record alone: a pair that holds the whole
// append keeps it, any other goes back to its lengths before (the names it covered put back,
// a file it made removed), a record cut short before the append wrote a byte removes the files
// it was making when they stand empty, one whose files were replaced since changes nothing;
// and the desktop's message on opening the library says which.
#include "core/interrupted_append.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/picture_records.h"
#include "library/settle_interrupted_append.h"
#include "platform/dos.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

const Bytes kBefore = Concatenated({PatternedSmallPicture(1), PatternedSmallPicture(2)});
const Bytes kBeforeNames = Concatenated({NameRecord("ROBIN", 0), NameRecord("WREN", 0)});
const Bytes kStray = {'x', 'y', 'z'};
const Bytes kPicture = PatternedSmallPicture(3);
const Bytes kName = NameRecord("TIT", 0);

uint32_t HashOf(const Bytes& bytes) {
    return AppendedBytesHash(kAppendHashStart, bytes.data(), bytes.size());
}

struct SettleCase {
    const char* name;
    std::optional<Bytes> data;  // the pair as the kill left it; nothing when missing
    std::optional<Bytes> names;
    bool dataMade;   // the append was making the picture file
    bool namesMade;  // and the names file
    bool stray;      // the names file ended in stray bytes that the append covered
    int32_t cut;     // the bytes of the record left by a kill while it was written; 0: whole
    bool replaced;   // the files stand, but are not those appended to (a delete rewrote them)
    AppendSettle settle;
    std::optional<Bytes> dataAfter;  // the pair once settled
    std::optional<Bytes> namesAfter;
    bool counted;  // what is left of the record still says how many pictures were appended
};

// Cut within the record's prelude, and after it (the files it was making are named).
constexpr int32_t kInPrelude = 10;
constexpr int32_t kAfterPrelude = 40;

const SettleCase kCases[] = {
    {"picture_without_its_name", Concatenated({kBefore, kPicture}), kBeforeNames, false, false,
     false, 0, false, AppendSettle::Undone, kBefore, kBeforeNames, true},
    {"half_a_picture", Concatenated({kBefore, Truncated(kPicture, 100)}), kBeforeNames, false,
     false, false, 0, false, AppendSettle::Undone, kBefore, kBeforeNames, true},
    {"the_whole_append", Concatenated({kBefore, kPicture}), Concatenated({kBeforeNames, kName}),
     false, false, false, 0, false, AppendSettle::Completed, Concatenated({kBefore, kPicture}),
     Concatenated({kBeforeNames, kName}), true},
    {"a_name_over_stray_bytes", Concatenated({kBefore, kPicture}),
     Concatenated({kBeforeNames, Truncated(kName, 8)}), false, false, true, 0, false,
     AppendSettle::Undone, kBefore, Concatenated({kBeforeNames, kStray}), true},
    {"a_new_pair_half_written", kPicture, Bytes{}, true, true, false, 0, false,
     AppendSettle::Undone, std::nullopt, std::nullopt, true},
    {"a_record_cut_short", kBefore, kBeforeNames, false, false, false, kInPrelude, false,
     AppendSettle::Undone, kBefore, kBeforeNames, false},
    {"a_new_pair_under_a_prelude_cut_short", std::nullopt, std::nullopt, true, true, false,
     kInPrelude, false, AppendSettle::Undone, std::nullopt, std::nullopt, false},
    {"a_new_pair_made_under_a_record_cut_short", Bytes{}, Bytes{}, true, true, false,
     kAfterPrelude, false, AppendSettle::Undone, std::nullopt, std::nullopt, true},
    {"pictures_made_beside_names_alone", Bytes{}, kBeforeNames, true, false, false,
     kAfterPrelude, false, AppendSettle::Undone, std::nullopt, kBeforeNames, true},
    {"names_made_beside_pictures_alone", kBefore, Bytes{}, false, true, false, kAfterPrelude,
     false, AppendSettle::Undone, kBefore, std::nullopt, true},
    {"names_not_yet_made_beside_pictures_alone", kBefore, std::nullopt, false, true, false,
     kAfterPrelude, false, AppendSettle::Undone, kBefore, std::nullopt, true},
    {"a_file_to_make_filled_by_another_program", kPicture, Bytes{}, true, true, false,
     kAfterPrelude, false, AppendSettle::Replaced, kPicture, Bytes{}, true},
    {"a_pair_replaced_since", Concatenated({kBefore, kPicture}), kBeforeNames, false, false,
     false, 0, true, AppendSettle::Replaced, Concatenated({kBefore, kPicture}), kBeforeNames,
     true},
};

class SettleTest : public testing::TestWithParam<SettleCase> {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }

    // Writes the record the killed append wrote and the pair as it left it.
    void Prepare() {
        const SettleCase& c = GetParam();
        AppendIntent intent;
        intent.dataBefore = c.dataMade ? 0 : static_cast<int32_t>(kBefore.size());
        intent.namesBefore = c.namesMade ? 0 : static_cast<int32_t>(kBeforeNames.size());
        if (c.stray) intent.namesBefore += static_cast<int32_t>(kStray.size());
        intent.strayCount = c.stray ? static_cast<uint32_t>(kStray.size()) : 0;
        std::copy(kStray.begin(), kStray.end(), intent.stray);
        intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kPicture.size());
        intent.namesAfter = (c.namesMade ? 0 : static_cast<int32_t>(kBeforeNames.size())) +
                            static_cast<int32_t>(kName.size());
        intent.dataCreated = c.dataMade;
        intent.namesCreated = c.namesMade;
        intent.pictures = 1;
        intent.dataHash = HashOf(kPicture);
        intent.namesHash = HashOf(kName);
        if (c.data) WriteFileBytes(Data(), *c.data);
        if (c.names) WriteFileBytes(Names(), *c.names);
        DosIdentifyFile(Data().c_str(), &intent.dataFile);
        DosIdentifyFile(Names().c_str(), &intent.namesFile);
        if (c.replaced) intent.namesFile.inode += 1;
        AppendFailure failure;
        StreamClose(WriteAppendIntent(Record().c_str(), intent, failure));
        if (c.cut != 0) std::filesystem::resize_file(Record(), static_cast<uintmax_t>(c.cut));
    }
    std::string Data() const { return dir_.File("BIRDS.DAT"); }
    std::string Names() const { return dir_.File("BIRDS.NAM"); }
    std::string Record() const { return dir_.File("BIRDS.AP$"); }
    std::optional<Bytes> OnDisk(const std::string& path) const {
        if (!FileOnDisk(path)) return std::nullopt;
        return ReadFileBytes(path);
    }

    TempDirectory dir_;
};

TEST_P(SettleTest, LeavesThePairAsBeforeOrAsAfterAndNoRecord) {
    const SettleCase& c = GetParam();
    Prepare();
    InterruptedAppend settled;
    EXPECT_EQ(SettleInterruptedAppendOf(dir_.File("birds.nam").c_str(), &settled), c.settle);
    EXPECT_EQ(OnDisk(Data()), c.dataAfter);
    EXPECT_EQ(OnDisk(Names()), c.namesAfter);
    EXPECT_FALSE(FileOnDisk(Record()));
    EXPECT_EQ(settled.pictures, c.counted ? 1u : 0u);
    // Settled once, it is gone: the next settle finds nothing.
    EXPECT_EQ(SettleInterruptedAppendOf(Data().c_str(), &settled), AppendSettle::None);
}

// On opening the library the desktop says what was done, naming the library.
TEST_P(SettleTest, TheDesktopSaysWhatWasDone) {
    const SettleCase& c = GetParam();
    Prepare();
    EXPECT_EQ(SettleInterruptedAppendShown(nullptr, Data().c_str()), c.settle);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const std::string what =
        c.counted ? "an interrupted append of 1 picture" : "an interrupted append";
    const std::string done =
        c.settle == AppendSettle::Completed ? " had been written whole: the library is as after it."
        : c.settle == AppendSettle::Replaced
            ? " was cut short, but the library's files were replaced since: they are left as "
              "they are."
            : " was undone: the library is as before it.";
    EXPECT_EQ(SimMessageBoxes()[0].text, Data() + ":\n" + what + done);
    EXPECT_EQ(SimMessageBoxes()[0].flags, UINT{MB_OK | MB_ICONINFORMATION});
}

INSTANTIATE_TEST_SUITE_P(Remains, SettleTest, testing::ValuesIn(kCases), ParamName());

// Killed while its record was written, before the names file it was to make: whatever length
// of the record stands, the settle leaves the pair as before and no record, and says so.
TEST(RecordCutTest, EveryLengthSettlesToThePairAsBefore) {
    SimReset();
    TempDirectory dir;
    const std::string data = dir.File("BIRDS.DAT");
    const std::string names = dir.File("BIRDS.NAM");
    const std::string record = dir.File("BIRDS.AP$");
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(kBefore.size());
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kPicture.size());
    intent.namesAfter = static_cast<int32_t>(kBeforeNames.size() + kName.size());
    intent.namesCreated = true;
    intent.pictures = 1;
    intent.dataHash = HashOf(kPicture);
    intent.namesHash = HashOf(Concatenated({kBeforeNames, kName}));
    WriteFileBytes(data, kBefore);
    DosIdentifyFile(data.c_str(), &intent.dataFile);
    AppendFailure failure;
    StreamClose(WriteAppendIntent(record.c_str(), intent, failure));
    const Bytes whole = ReadFileBytes(record);
    ASSERT_FALSE(whole.empty());
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("the record cut to " + std::to_string(cut) + " bytes");
        WriteFileBytes(record, Truncated(whole, cut));
        InterruptedAppend settled;
        EXPECT_EQ(SettleInterruptedAppend(data.c_str(), names.c_str(), &settled),
                  AppendSettle::Undone);
        EXPECT_EQ(ReadFileBytes(data), kBefore);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"BIRDS.DAT"});
    }
    SimReset();
}

}  // namespace
