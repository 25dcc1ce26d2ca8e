// The layout of a PrintPartner .GPH file (its signature, the byte that ends the preamble
// and the 24-byte header in front of every picture).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

inline constexpr char kPartnerSignature[] = "PrintPartner";  // compared without ASCII case
constexpr size_t kPartnerSignatureLength = sizeof kPartnerSignature - 1;
constexpr int kPartnerPreambleEnd = 0x1A;  // the first one at or after the signature ends it

// PartnerPictureHeader, 24 bytes; the picture's rows follow it, top row first, unpadded.
namespace partner_header {
constexpr size_t kSize = 24;
constexpr size_t kNameLength = 0;    // unsigned count of name characters
constexpr size_t kName = 1;          // the name's characters
constexpr size_t kNameCapacity = 20;
constexpr size_t kType = 21;         // only kUncompressed is read
constexpr size_t kRows = 22;         // unsigned
constexpr size_t kBytesPerRow = 23;  // unsigned; the picture is 8 pixels a byte wide
constexpr uint8_t kUncompressed = 1;
}  // namespace partner_header
