// The program file reader (".tld" through the archive) on a file of any
// bytes. A file it takes must save and load again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Archive.h"
#include "Exceptions.h"
#include "File.h"
#include "FuzzSupport.h"
#include "HostDoubles.h"

namespace {

// Loads the bytes into the document; false when the reader refused them.
bool Load(CTCoupler& coupler, krtest::TestDoc& doc, std::vector<BYTE> bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    try {
        return coupler.LoadLadder(&doc, ar) == 0;
    } catch (const CException&) {
        return false;
    }
}

std::vector<BYTE> Save(CTCoupler& coupler, krtest::TestDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        coupler.SaveLadder(&doc, ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.Data().begin(), file.Data().end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    static krtest::TestApp app;
    static CTCoupler coupler;
    krtest::TestDoc doc(&coupler);
    if (!Load(coupler, doc, std::vector<BYTE>(data, data + size)))
        return 0;
    const std::vector<BYTE> saved = Save(coupler, doc);
    krtest::TestDoc again(&coupler);
    if (!Load(coupler, again, saved) || Save(coupler, again) != saved)
        std::abort();
    return 0;
}
