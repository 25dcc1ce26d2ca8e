// The maker, named once: every message, sheet and page that points to the maker uses these.
#pragma once

inline constexpr char kMakerCompany[] = "Wheelwright Picture Workshop";
inline constexpr char kMakerWebAddress[] = "https://example.com/artwheel";
