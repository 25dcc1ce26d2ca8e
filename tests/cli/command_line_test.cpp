// The command line every command-line program reads, called in the test's own process:
// options anywhere, "--" ending them, --jobs (with --all) and its bounds, a program's own
// switches, the operands a usage names, and what --help, --version and a wrong line answer.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/param_name.h"

namespace {

// argv as a program gets it: its own name first, then args.
class Arguments {
public:
    // The pointers are taken in a second pass, once all the strings are in place: growing texts_
    // may move them, and a short string can keep its characters inside the object, so an earlier
    // pointer would dangle. The null pointer at the end stands at argv[argc], as C gives it to
    // main.
    explicit Arguments(const std::vector<std::string>& args) : texts_{"artwheel-test"} {
        texts_.insert(texts_.end(), args.begin(), args.end());
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    // Counts the texts and not the pointers, so the closing null is left out: {"-f", "A.DAT"}
    // gives 3 with the program's own name.
    int count() const { return static_cast<int>(texts_.size()); }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    // These point into texts_ of the same object. A copied Arguments would still point into the
    // original's strings, so the tests keep one local object alive for the whole call.
    std::vector<char*> pointers_;
};

// One command line and what reading it must give. The members from operands to aspect count only
// when action is Run; rows with another action fill them with empty values that nothing compares.
struct ReadCase {
    const char* name;
    std::vector<std::string> args;
    CommandLine::Action action;
    std::vector<std::string> operands;
    bool force;
    bool all;
    // Zero stands for no --jobs on the line. It cannot be mistaken for a request, because "-j 0"
    // is refused.
    unsigned jobs;
    bool aspect;          // the program's own switch
    std::string problem;  // when Misused
};

class ReadCommandLineTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLineTest, ReadsOptionsAndOperandsWhereverTheyStand) {
    const ReadCase& c = GetParam();
    Arguments arguments(c.args);
    bool aspect = false;
    // The program's own switch is passed as its text and the address of a bool, and the reader
    // reports it through that pointer. It starts false, so a true can only come from the call.
    const CommandLine line = ReadCommandLine(arguments.count(), arguments.values(),
                                             {{"--aspect", &aspect}});
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    // For help, version or a wrong line the action and the problem are the whole result; the test
    // makes no claim about members filled before reading stopped.
    if (c.action != CommandLine::Run) return;
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.force, c.force);
    EXPECT_EQ(line.all, c.all);
    EXPECT_EQ(line.jobs, c.jobs);
    EXPECT_EQ(aspect, c.aspect);
}

constexpr auto kRun = CommandLine::Run;
constexpr auto kHelp = CommandLine::ShowHelp;
constexpr auto kVersion = CommandLine::ShowVersion;
constexpr auto kMisused = CommandLine::Misused;

// The rows pin down a reading from left to right in which the first deciding argument wins:
// "--help --bogus" shows the help, while "--bogus --help" reports the unknown option. A repeated
// --jobs keeps its last value, so "-j 2 -j 3" gives 3. After the first "--" everything is an
// operand, a second "--" included.
const ReadCase kReadCases[] = {
    {"one_operand", {"A.DAT"}, kRun, {"A.DAT"}, false, false, 0, false, ""},
    {"options_before_between_and_after",
     {"--force", "IN", "--all", "OUT", "--aspect"}, kRun, {"IN", "OUT"}, true, true, 0, true,
     ""},
    {"short_force", {"-f", "A.DAT"}, kRun, {"A.DAT"}, true, false, 0, false, ""},
    {"jobs_apart", {"--jobs", "4", "--all", "D"}, kRun, {"D"}, false, true, 4, false, ""},
    {"short_jobs", {"--all", "D", "-j", "7"}, kRun, {"D"}, false, true, 7, false, ""},
    {"jobs_joined_at_the_most", {"--jobs=1024", "--all"}, kRun, {}, false, true, 1024, false,
     ""},
    {"jobs_one", {"--all", "--jobs=1"}, kRun, {}, false, true, 1, false, ""},
    {"the_last_jobs_counts", {"-j", "2", "-j", "3", "--all"}, kRun, {}, false, true, 3, false,
     ""},
    // Whether a program refuses it without --all is the program's (RefuseJobsWithoutAll).
    {"jobs_without_all_is_read", {"--jobs", "4", "D"}, kRun, {"D"}, false, false, 4, false, ""},
    {"double_dash_ends_options",
     {"--", "-f", "--help", "--jobs", "--"}, kRun, {"-f", "--help", "--jobs", "--"}, false,
     false, 0, false, ""},
    {"a_lone_dash_is_an_operand", {"-", "--force"}, kRun, {"-"}, true, false, 0, false, ""},
    {"an_empty_argument_is_an_operand", {""}, kRun, {""}, false, false, 0, false, ""},
    {"help", {"A.DAT", "--help"}, kHelp, {}, false, false, 0, false, ""},
    {"short_help", {"-h"}, kHelp, {}, false, false, 0, false, ""},
    {"help_before_a_wrong_option_wins", {"--help", "--bogus"}, kHelp, {}, false, false, 0,
     false, ""},
    {"version", {"--version", "--bogus"}, kVersion, {}, false, false, 0, false, ""},
    {"a_wrong_option_before_help_is_reported",
     {"--bogus", "--help"}, kMisused, {}, false, false, 0, false, "unknown option --bogus"},
    {"options_keep_their_letter_case", {"--Force"}, kMisused, {}, false, false, 0, false,
     "unknown option --Force"},
    {"short_options_do_not_join", {"-fj"}, kMisused, {}, false, false, 0, false,
     "unknown option -fj"},
    {"jobs_without_its_number", {"D", "--jobs"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number"},
    {"jobs_zero", {"-j", "0"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not 0"},
    {"jobs_beyond_the_most", {"--jobs=1025"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not 1025"},
    {"jobs_too_large_to_hold",
     {"--jobs", "99999999999999999999"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not 99999999999999999999"},
    // The argument after --jobs is its number, even one that reads as an option.
    {"jobs_takes_the_next_argument", {"-j", "--force"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not --force"},
    {"jobs_not_a_number", {"--jobs", "4x"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not 4x"},
    {"jobs_negative", {"--jobs=-3"}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not -3"},
    {"jobs_joined_but_empty", {"--jobs="}, kMisused, {}, false, false, 0, false,
     "--jobs needs a number from 1 to 1024, not "},
};

// The last argument supplies the test names. Googletest needs them unique within the suite and
// made of letters, digits and underscores, so keep to that when adding a row.
INSTANTIATE_TEST_SUITE_P(Lines, ReadCommandLineTest, testing::ValuesIn(kReadCases), ParamName());

struct OperandCase {
    const char* name;
    std::vector<std::string> operands;
    bool repeatLast;  // LIBRARY IMAGE... (two required) rather than LIBRARY [OUTPUT]
    std::string problem;  // empty: the line runs
};

class CheckOperandsTest : public testing::TestWithParam<OperandCase> {};

TEST_P(CheckOperandsTest, NamesWhatIsMissingExtraOrEmpty) {
    const OperandCase& c = GetParam();
    // The line is filled in by hand instead of being read from arguments, so a failure here points
    // at CheckOperands and not at the reader.
    CommandLine line;
    line.action = CommandLine::Run;
    line.operands = c.operands;
    // The number says how many operands are required. With 2 and true, both names are needed and
    // IMAGE may repeat; with 1 and the flag left out, OUTPUT may be missing and nothing may follow
    // it.
    const OperandNames names = c.repeatLast ? OperandNames{{"LIBRARY", "IMAGE"}, 2, true}
                                            : OperandNames{{"LIBRARY", "OUTPUT"}, 1};
    CheckOperands(line, names);
    EXPECT_EQ(line.problem, c.problem);
    // A problem and the Misused action must come together: whoever reads the action has to see a
    // bad operand without looking at the text.
    EXPECT_EQ(line.action, c.problem.empty() ? CommandLine::Run : CommandLine::Misused);
}

// Of several extra operands the first is named: four operands for two names report MORE, not EVEN
// MORE. When the last name repeats, later operands go by that name too, so an empty fourth operand
// is still "the IMAGE".
const OperandCase kOperandCases[] = {
    {"required_only", {"A.DAT"}, false, ""},
    {"required_and_optional", {"A.DAT", "OUT"}, false, ""},
    {"none", {}, false, "no LIBRARY given"},
    {"one_too_many", {"A.DAT", "OUT", "MORE", "EVEN MORE"}, false, "too many arguments: MORE"},
    {"empty_required", {"", "OUT"}, false, "the LIBRARY is empty"},
    {"empty_optional", {"A.DAT", ""}, false, "the OUTPUT is empty"},
    {"repeated_last_missing", {"A.DAT"}, true, "no IMAGE given"},
    {"repeated_last_many", {"A.DAT", "1.png", "2.png", "3.png"}, true, ""},
    {"repeated_last_empty_late", {"A.DAT", "1.png", "2.png", ""}, true, "the IMAGE is empty"},
};

INSTANTIATE_TEST_SUITE_P(Operands, CheckOperandsTest, testing::ValuesIn(kOperandCases),
                         ParamName());

// A line already answered by --help or --version is not checked for operands.
TEST(CheckOperands, LeavesAnAnsweredLineAlone) {
    for (const CommandLine::Action action : {CommandLine::ShowHelp, CommandLine::ShowVersion}) {
        CommandLine line;
        line.action = action;
        // The line has no operands although LIBRARY is required, so a check that ignored the
        // action would turn it into Misused with "no LIBRARY given".
        CheckOperands(line, {{"LIBRARY"}, 1});
        EXPECT_EQ(line.action, action);
        EXPECT_EQ(line.problem, "");
    }
}

struct AnswerCase {
    const char* name;
    CommandLine::Action action;
    bool answered;
    int status;
    std::string out;
    std::string err;
};

class AnswerWithoutRunningTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerWithoutRunningTest, AnswersExactlyAndSetsTheStatus) {
    const AnswerCase& c = GetParam();
    CommandLine line;
    line.action = c.action;
    // Set for every action, so the rows for help, version and run also prove that a problem is
    // printed for Misused alone.
    line.problem = "no LIBRARY given";
    // No row expects -1, so a status left untouched shows up, also in the run row, which expects 0
    // although the program is to go on.
    int status = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool answered = AnswerWithoutRunning(line, "artwheel-test", "Usage: artwheel-test X\n",
                                               status);
    // Both captures end before the first check, since googletest prints its failures to stdout and
    // they would otherwise be swallowed.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
}

// ARTWHEEL_VERSION must be a string literal, as it is joined to its neighbours at compile time.
// Help and version go to stdout with status 0, a wrong line to stderr with status 2.
const AnswerCase kAnswerCases[] = {
    {"help", CommandLine::ShowHelp, true, 0, "Usage: artwheel-test X\n", ""},
    {"version", CommandLine::ShowVersion, true, 0,
     "artwheel-test (ArtWheel) " ARTWHEEL_VERSION "\n", ""},
    {"misused", CommandLine::Misused, true, 2, "",
     "artwheel-test: no LIBRARY given\nTry 'artwheel-test --help'.\n"},
    {"run", CommandLine::Run, false, 0, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Answers, AnswerWithoutRunningTest, testing::ValuesIn(kAnswerCases),
                         ParamName());

}  // namespace
