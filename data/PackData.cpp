// Build tool: packs a data file with the LZW codec that the program unpacks
// it with, then reads the packed file back as XML so that a damaged source
// fails the build instead of reaching the program folder.
//
//   kr_packdata <source.xml> <packed file> [root element]
#include <cstdio>

#include "KREditor/Lzw/XmlLzw.h"
#include "KREditor/Xml/XmlReader.h"

namespace {

// Walks every element below the current one; false when the reader stops
// before the document's end.
bool WalkChildren(CXmlReader& reader, int depth)
{
    if (depth > 64)
        return false;
    if (!reader.IntoElem())
        return true;
    while (reader.NextElem()) {
        if (!WalkChildren(reader, depth + 1))
            return false;
    }
    return reader.OntoElem() != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <source.xml> <packed file> [root element]\n", argv[0]);
        return 2;
    }
    if (XmlFiletoLzwFile(CString(argv[1]), CString(argv[2])) != 0) {
        std::fprintf(stderr, "%s: cannot pack %s into %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    CXmlReader reader;
    if (!reader.Load(argv[2], argc == 4 ? argv[3] : nullptr, 1) || !WalkChildren(reader, 0)) {
        // The reader takes the first three bytes of a packed file for the
        // UTF-8 byte order mark, which the source must therefore begin with.
        std::fprintf(stderr, "%s: %s does not read back as XML%s%s (it must begin with the UTF-8 byte order mark)\n",
                     argv[0], argv[1], argc == 4 ? " with the root " : "", argc == 4 ? argv[3] : "");
        std::remove(argv[2]);
        return 1;
    }
    reader.Close();
    return 0;
}
