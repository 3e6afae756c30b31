// The project archive's unpacking on an archive of any bytes, as a
// hand-edited or hostile ".qvdf2" would be: whatever it holds lands below the
// destination folder or nowhere.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "KRP/Zip/ZipImplement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    CString archive = krfuzz::TheFolder().File("in.qvdf2");
    CString dest = krfuzz::TheFolder().File("out");
    krfuzz::WriteFile(archive, data, size);
    CZipImplement zip;
    CString name;
    (void)zip.Zip_UnPackFiles(archive, dest, name);
    std::error_code ec;
    std::filesystem::remove_all(kr::ToOsPath(dest), ec);
    return 0;
}
