// Every file call of opening and stepping through a library, failed and cut short in turn,
// in each format: the program then shows the right picture or a message, never a wrong
// picture in silence, and leaves no file or block behind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/picture_records.h"
#include "core/library_formats.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/reference_library.h"
#include "tests/support/viewing_session.h"

namespace {

// One library format to sweep; the format picks both the files written and the reference they are
// checked against.
struct SweepCase {
    const char* name;
    LibraryFormat format;
};

// No lines give an empty string, so comparing with "" passes only without complaints, and a
// failure prints them all.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class FaultSweep : public testing::TestWithParam<SweepCase> {
protected:
    // Writes the library once; every run of the sweep then reads these same files, and the
    // reference is built from their bytes before any fault is set.
    void SetUp() override {
        const LibraryFormat format = GetParam().format;
        // This format keeps everything in one file, while the others need a data file and a names
        // file.
        if (format == PrintPartner) {
            const std::string path = WritePartnerLibrary(
                directory_.path(), "ANIMALS",
                {MakePartnerPicture("CAT", 3, 2, 1), MakePartnerPicture("DOG", 2, 5, 2),
                 MakePartnerPicture("OWL", 4, 3, 3)},
                DefaultPartnerPreamble(), Bytes(5, 0));
            library_ = ReferencePartnerLibrary(path, ReadFileBytes(path));
            plan_.storedName = "ANIMALS.GPH";
        } else {
            const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path(), format);
            library_ = ReferenceSmallLibrary(format, paths.dataPath, paths.namesPath,
                                             ReadFileBytes(paths.dataPath),
                                             ReadFileBytes(paths.namesPath));
            plan_.storedName = "ANIMALS" + std::string(DataExtension(format));
        }
        plan_.chosenPath = library_.dataPath;
        plan_.steps = 5;  // past the end and on
    }
    void TearDown() override { SimReset(); }

    // Returns the session's complaints, none when all was right. The flag tells the session
    // whether a fault is to be expected.
    std::vector<std::string> Run(bool faultsScheduled) {
        plan_.faultsScheduled = faultsScheduled;
        return RunViewingSession(plan_, library_);
    }

    TempDirectory directory_;
    ReferenceLibrary library_;
    ViewingPlan plan_;
};

TEST_P(FaultSweep, ShowsTheRightPictureOrAMessage) {
    SimReset();
    ClearFileFaults();
    // The run without faults must be right first, since its call counts set the bounds of the
    // sweep.
    ASSERT_EQ(Joined(Run(false)), "");
    const std::vector<FileOp> ops = {FileOp::Open, FileOp::Read, FileOp::Seek, FileOp::Close};
    std::vector<int> counts;
    // Counts stand in the order of ops, so counts[1] below is the reads; with none, the sweep
    // would prove little.
    for (FileOp op : ops) counts.push_back(FileOpCount(op));
    ASSERT_GT(counts[1], 0);

    for (size_t kind = 0; kind < ops.size(); ++kind) {
        // Calls are numbered from 1, so a kind called 4 times gets 8 sessions, two faults for each
        // call, and a kind never called gets none.
        for (int nth = 1; nth <= counts[kind]; ++nth) {
            for (FaultKind fault : {FaultKind::Fail, FaultKind::Shorten}) {
                // Each session starts afresh with just one fault, set after the clearing, which
                // would otherwise remove it.
                SimReset();
                ClearFileFaults();
                InjectFileFault(ops[kind], nth, fault);
                EXPECT_EQ(Joined(Run(true)), "")
                    << "call " << nth << " of kind " << kind
                    << (fault == FaultKind::Fail ? " failed" : " cut short");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FaultSweep,
                         testing::Values(SweepCase{"old_printshop", OldPrintShop},
                                         SweepCase{"new_printshop", NewPrintShop},
                                         SweepCase{"old_printmaster", OldPrintMaster},
                                         SweepCase{"printpartner", PrintPartner}),
                         ParamName());

}  // namespace
