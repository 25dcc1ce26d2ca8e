// The batch engine of the command-line programs' folder runs: the jobs of a run spread over
// processes, their messages in the folder's order whatever the timing, and the progress line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"

enum class JobOutcome {
    Done,
    Failed,   // the run goes on with the next library
    StopRun,  // nothing after this library is worth trying (its output folder is gone)
};

// The number of jobs a run takes by default: the processors this process may run on.
unsigned DefaultJobCount();

// Runs job(i) for each library i of libraries (their paths, in the folder's order), up to
// jobs of them at once, each job in a process of its own when there is more than one, so
// that no job shares the program's buffers with another. What each job reports comes out
// as a whole, in the order of libraries. On a terminal, standard error shows a progress
// line ("312 of 3,000 libraries") that updates in place and is gone at the end. A job whose
// process ends without its outcome is reported as failed. True when every job was Done.
bool RunBatch(const std::vector<std::string>& libraries, unsigned jobs,
              const std::function<JobOutcome(size_t)>& job);

// Leaves the syncs that make the running job's files durable to its run: the process that
// runs the job waits for storage once for the folders of all the jobs it ran since it last
// waited (its first job alone, then twice as many each time up to 256, fewer where the host
// lets a process open few files, or two seconds' worth of them, or its last), before any of
// those jobs is reported; a sync of the file system that another process of the run began
// after the job's files were written covers them too, and a worker whose sync is due while
// another is syncing goes on with its next job in the meantime (but for its first job, which
// it waits for, so that the first reports come at once). Then settle(synced) reports the job
// and gives its outcome in place of the job's own, called right after the call that failed
// when its folder could not be synced. False outside a job of RunBatch, or when the folder
// cannot be kept: the job then syncs and reports itself.
bool LeaveSyncToRun(DosFolder* folder, std::function<JobOutcome(bool synced)> settle);

// As LeaveSyncToRun, for a job whose new files must be on storage before they take their
// names: the run puts the data of every job it holds on storage at once, then calls
// place(dataSynced) of each, which puts the job's synced files in place (or, when
// dataSynced is false, drops them) and says whether they are in place, then syncs the
// folders once, then reports the job through settle(synced), synced false when its data's
// sync, its placing or its folder's sync failed. place keeps the reason of its own
// failure for settle. False outside a job of RunBatch, or when the folder cannot be kept:
// the job then syncs, places and reports itself.
// The job's new files are written to the host (flushed) before the call, and kept open until
// place, under temporary names or none: a stopped worker removes the temporaries it holds.
bool LeaveSyncAndPlaceToRun(DosFolder* folder, std::function<bool(bool dataSynced)> place,
                            std::function<JobOutcome(bool synced)> settle);

// "3,000": a count with its thousands grouped, as the messages show counts.
std::string GroupedCount(size_t count);
