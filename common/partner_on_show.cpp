// The header of the .GPH picture on show, shared by the reader that fills it and the
// painting that shows its name.
#include "common/partner_on_show.h"

BYTE gPartnerHeader[partner_header::kSize];

const char* CurrentPartnerName() {
    return reinterpret_cast<const char*>(gPartnerHeader + partner_header::kName);
}
