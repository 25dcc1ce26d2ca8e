// The file services' fault seam: per-kind call counters, the failures tests schedule and
// the crash point. It stays idle, counting nothing, until a test first clears or schedules.
#include <algorithm>
#include <cerrno>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/file_fault_check.h"

namespace {
constexpr size_t kOpKinds = static_cast<size_t>(FileOp::Mode) + 1;

// An act runs at the call whose counter (of its kind, or of every call when anyKind) reaches
// atCall.
struct ScheduledAct {
    bool anyKind;
    FileOp op;
    uint64_t atCall;
    std::function<void()> act;
};

struct ScheduledFault {
    FileOp op;
    uint64_t atCall;  // the counter value of the call that fails
    FaultKind kind;
};

struct FaultState {
    // Off in the program, which never touches the seam, so it never counts its calls.
    bool armed = false;
    // 64 bits: a test could not make enough calls to wrap them.
    std::array<uint64_t, kOpKinds> counts{};
    uint64_t allCalls = 0;
    uint64_t crashAt = 0;  // the call of any kind from which on everything fails; 0 for none
    bool noUnnamedFiles = false;
    std::vector<ScheduledFault> scheduled;
    std::vector<ScheduledAct> acts;
    bool acting = false;  // an act runs: its calls are another process's
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

uint64_t& CountOf(FileOp op) { return Faults().counts[static_cast<size_t>(op)]; }

void Schedule(ScheduledAct act) {
    Faults().armed = true;
    Faults().acts.push_back(std::move(act));
}

// Runs the act due at this call, if any; it runs once, and its own calls go uncounted.
void RunDueAct(FileOp op) {
    auto& acts = Faults().acts;
    const auto due = std::find_if(acts.begin(), acts.end(), [&](const ScheduledAct& a) {
        return a.anyKind ? a.atCall == Faults().allCalls : a.op == op && a.atCall == CountOf(op);
    });
    if (due == acts.end()) return;
    const std::function<void()> act = std::move(due->act);
    acts.erase(due);
    Faults().acting = true;
    act();
    Faults().acting = false;
}
}  // namespace

void InjectFileAct(FileOp op, int nth, std::function<void()> act) {
    if (nth < 1) return;
    Schedule(ScheduledAct{false, op, CountOf(op) + static_cast<uint64_t>(nth), std::move(act)});
}

void InjectFileAct(int nth, std::function<void()> act) {
    if (nth < 1) return;
    Schedule(ScheduledAct{true, FileOp::Open, Faults().allCalls + static_cast<uint64_t>(nth),
                          std::move(act)});
}

void InjectFileFault(FileOp op, int nth, FaultKind kind) {
    if (nth < 1) return;
    Faults().armed = true;
    Faults().scheduled.push_back(
        ScheduledFault{op, CountOf(op) + static_cast<uint64_t>(nth), kind});
}

void ClearFileFaults() {
    Faults() = FaultState{};
    Faults().armed = true;
}

int FileOpCount(FileOp op) {
    return static_cast<int>(std::min<uint64_t>(CountOf(op), INT_MAX));
}

void InjectFileCrash(int nth) {
    if (nth < 1) return;
    Faults().armed = true;
    Faults().crashAt = Faults().allCalls + static_cast<uint64_t>(nth);
}

void InjectNoUnnamedFiles() { Faults().noUnnamedFiles = true; }

bool NoUnnamedFiles() { return Faults().noUnnamedFiles; }

bool FileCrashed() {
    return Faults().crashAt != 0 && Faults().allCalls >= Faults().crashAt;
}

int FileCallCount() { return static_cast<int>(std::min<uint64_t>(Faults().allCalls, INT_MAX)); }

FaultOutcome CountFileOp(FileOp op) {
    if (!Faults().armed || Faults().acting) return FaultOutcome::None;
    ++Faults().allCalls;
    if (FileCrashed()) {
        errno = EIO;
        return FaultOutcome::Fail;
    }
    uint64_t call = ++CountOf(op);
    RunDueAct(op);
    auto& scheduled = Faults().scheduled;
    auto hit = std::find_if(scheduled.begin(), scheduled.end(), [&](const ScheduledFault& f) {
        return f.op == op && f.atCall == call;
    });
    if (hit == scheduled.end()) return FaultOutcome::None;
    FaultKind kind = hit->kind;
    scheduled.erase(hit);
    bool moves = op == FileOp::Read || op == FileOp::Write;
    // The host's reason for each kind, so that messages built from it tell them apart: a
    // write that moves fewer bytes than asked is how a full disk shows.
    errno = kind == FaultKind::Fail ? EIO : ENOSPC;
    return (kind == FaultKind::Shorten && moves) ? FaultOutcome::Shorten : FaultOutcome::Fail;
}
