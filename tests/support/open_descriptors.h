// How many descriptors the process holds, so that a test or fuzz target can tell that every
// file the program opened was given back.
#pragma once

// The entries of /proc/self/fd: the program's files, the host's and the test's own.
int OpenDescriptorCount();
