#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "KREditor/Xml/XmlReader.h"
#include "Logger.h"

namespace krfuzz {

void WriteFile(const CString& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(kr::ToOsPath(path).c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

void Quiet()
{
    static const bool done = [] {
        static UnseenBoxes boxes;
        kr::SetMessageBoxService(&boxes);
        // The first load sets the logger up; then it is told to keep quiet.
        CXmlReader reader;
        reader.Load(TheFolder().File("none.xml"));
        if (log4cplus::Logger* logger = kr::ModuleLogger())
            logger->setLogLevel(log4cplus::OFF_LOG_LEVEL);
        return true;
    }();
    (void)done;
}

} // namespace krfuzz
