// The header of the .GPH picture on show, read by the reader in library/ and drawn by
// the view.
#pragma once

#include "common/partner_header.h"
#include "platform/windows.h"

// Its name is zero-terminated once the picture is read.
extern BYTE gPartnerHeader[partner_header::kSize];
const char* CurrentPartnerName();
