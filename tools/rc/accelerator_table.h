// An accelerator table as the script describes it, and its resource bytes: one entry of
// kAccelEntrySize bytes per key, the last one carrying FACCEL_END.
#pragma once

#include <cstdint>
#include <vector>

struct AcceleratorEntry {
    uint8_t flags;  // FVIRTKEY, FSHIFT, ...; FACCEL_END is added by the encoder
    uint16_t key;
    uint16_t command;
};

// The table must have at least one entry, so that there is a last one to mark.
std::vector<uint8_t> EncodeAcceleratorTable(const std::vector<AcceleratorEntry>& entries);
