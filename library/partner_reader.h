// The PrintPartner .GPH reader: the signature and preamble, and each picture with its
// 24-byte header read into the display bitmap.
#pragma once

#include <cstdint>

#include "platform/dos.h"

// What each read gives: the file is no PrintPartner file (or holds no picture this reader
// takes) only when its bytes say so; a read that fails is told apart from the file's end.
constexpr int16_t kPartnerReadFailed = -1;
constexpr int16_t kPartnerRefused = 0;
constexpr int16_t kPartnerReadDone = 1;

// kPartnerReadDone when the signature matches and a 0x1A byte follows it (the stream then
// stands after it), kPartnerRefused when not, kPartnerReadFailed when the file cannot be read.
int16_t ReadPartnerPreamble(DosStream* stream);
// kPartnerReadDone when the next picture is in the display bitmap, kPartnerRefused when the
// bytes hold no picture the display can take, kPartnerReadFailed when the file cannot be read.
int16_t ReadNextPartnerPicture();
