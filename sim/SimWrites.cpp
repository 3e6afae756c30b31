// Reads the device writes back out of the request log.
#include "SimWrites.h"

#include <cstring>

#include "KREditor/LinkMessage/DocAccess.h"

namespace krsim {

// Works on a copy of the log, so requests arriving meanwhile do not disturb the loop. The log
// drops its oldest entries at its limits, so early writes can be absent after a long run.
std::vector<SimWrite> WritesOf(CControllerSim& sim)
{
    std::vector<SimWrite> writes;
    for (const CByteArray& payload : sim.Requests()) {
        kr::DocPtr request = kr::DocDecode(payload);
        if (!request)
            continue;
        const DWORD type = docTypeGetId(docGetType(request.get()));
        SimWrite write;
        if (type == 12) { // MEM_WRITE
            kr::DocGetU32(request.get(), "R_MW_OFFSET", write.Address);
            kr::DocGetU32(request.get(), "R_MW_LEN", write.Count);
            for (DWORD v : kr::DocGetU32Array(request.get(), "R_MW_DATA", write.Count))
                write.Words.push_back(static_cast<WORD>(v));
        } else if (type == 13) { // MEM_BITWRITE: value, mask, address
            write.What = SimWrite::Kind::Bits;
            kr::DocGetU32(request.get(), "R_MBW_NUM", write.Count);
            const BYTE* record = static_cast<const BYTE*>(docGetField(request.get(), "R_MBW_DATA"));
            // Leaves before the push, so a bit write without data is not reported half filled.
            if (!record || docGetFieldCount(request.get(), "R_MBW_DATA") < 1)
                continue;
            // Only the first record is read: value in bytes 0 and 1, mask in 2 and 3, address in 4
            // to 7. Bytes 01 00 08 00 give value 1, mask 8.
            write.Value = static_cast<WORD>(record[0] | record[1] << 8);
            write.Mask = static_cast<WORD>(record[2] | record[3] << 8);
            std::memcpy(&write.Address, record + 4, 4);
        } else {
            continue;
        }
        writes.push_back(write);
    }
    return writes;
}

} // namespace krsim
