// The file services' fault seam: per-kind call counters and the failures tests schedule.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/file_fault_check.h"

namespace {
constexpr size_t kOpKinds = 6;

struct ScheduledFault {
    FileOp op;
    int atCall;  // the counter value of the call that fails
    FaultKind kind;
};

struct FaultState {
    std::array<int, kOpKinds> counts{};
    std::vector<ScheduledFault> scheduled;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

int& CountOf(FileOp op) { return Faults().counts[static_cast<size_t>(op)]; }
}  // namespace

void InjectFileFault(FileOp op, int nth, FaultKind kind) {
    if (nth < 1) return;
    Faults().scheduled.push_back(ScheduledFault{op, CountOf(op) + nth, kind});
}

void ClearFileFaults() { Faults() = FaultState{}; }

int FileOpCount(FileOp op) { return CountOf(op); }

FaultOutcome CountFileOp(FileOp op) {
    int call = ++CountOf(op);
    auto& scheduled = Faults().scheduled;
    auto hit = std::find_if(scheduled.begin(), scheduled.end(), [&](const ScheduledFault& f) {
        return f.op == op && f.atCall == call;
    });
    if (hit == scheduled.end()) return FaultOutcome::None;
    FaultKind kind = hit->kind;
    scheduled.erase(hit);
    bool moves = op == FileOp::Read || op == FileOp::Write;
    return (kind == FaultKind::Shorten && moves) ? FaultOutcome::Shorten : FaultOutcome::Fail;
}
