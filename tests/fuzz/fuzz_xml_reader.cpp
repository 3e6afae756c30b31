// The XML reader on a file of any bytes: the first byte chooses a plain file,
// a packed file of the bytes as they are, or a packed file of the bytes as
// its text. What loads is walked as the part readers walk it, and read on
// after the walk as a careless caller would.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "KREditor/Xml/XmlReader.h"

namespace {

void Walk(CXmlReader& xml, int depth)
{
    if (depth > 64 || !xml.IntoElem())
        return;
    while (xml.NextElem()) {
        (void)xml.GetTagName();
        (void)xml.GetDataTxt();
        (void)xml.GetDataInt();
        for (int i = 0, n = xml.GetAttribCount(); i <= n; ++i) {
            (void)xml.GetAttribTagName(i);
            (void)xml.GetAttribInt(i);
        }
        (void)xml.GetAttribTxt("Name");
        Walk(xml, depth + 1);
    }
    xml.OntoElem();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    const CString path = krfuzz::TheFolder().File("part.xml");
    if (mode == 2) {
        // The writer's byte order mark, then the text.
        std::vector<BYTE> text{0xEF, 0xBB, 0xBF};
        text.insert(text.end(), body, body + length);
        std::vector<BYTE> packed;
        kr::LzwPack(text.data(), text.size(), kr::LzwEnding::Memory, packed);
        krfuzz::WriteFile(path, packed.data(), packed.size());
    } else {
        krfuzz::WriteFile(path, body, length);
    }
    CXmlReader xml;
    if (xml.Load(path, nullptr, mode == 0 ? 0 : 1)) {
        Walk(xml, 0);
        for (int i = 0; i < 3; ++i) {
            xml.NextElem();
            xml.OntoElem();
        }
        (void)xml.GetLastError();
    }
    return 0;
}
