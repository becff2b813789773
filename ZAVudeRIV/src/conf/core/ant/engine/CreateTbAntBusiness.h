#pragma once

#include <cstdint>

class CTBAntBusiness;

// The annotation engine of one joined meeting on the data exchange's conference handle, as the
// SDK core makes and destroys it. aReserved is kept for the caller's form and not used.
CTBAntBusiness* CreateTbAntBusiness(int aReserved, uint32_t aConfHandle, uint16_t aMyUid, const char* aMyName);
// Null is ignored; always 0.
int ReleaseTbAntBusiness(CTBAntBusiness* aBusiness);
