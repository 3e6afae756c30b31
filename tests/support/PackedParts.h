#pragma once
// A project's part files as the writer stores them: the text after the byte
// order mark and the declaration, LZW-packed.
#include <gtest/gtest.h>

#include <string>

#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "TempDir.h"

namespace krtest {

inline const char* const kXmlHeader = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

inline void WritePackedPart(const CString& path, const std::string& body)
{
    const CString plain = path + ".plain";
    WriteFileBytes(plain, kXmlHeader + body);
    ASSERT_EQ(XmlFiletoLzwFile(plain, path), 0u);
    kr::RemoveFile(plain);
}

// The text of a packed part, unpacked; empty when it does not unpack.
inline std::string UnpackedText(const CString& path)
{
    const CString plain = path + ".plain";
    if (LzwFiletoXmlFile(path, plain) != 0)
        return std::string();
    std::string text = ReadFileBytes(plain);
    kr::RemoveFile(plain);
    return text;
}

// The first bytes of a packed part cut off: the reader finds no end.
inline void DamagePart(const CString& path, const std::string& body)
{
    const CString full = path + ".full";
    WritePackedPart(full, body.substr(0, body.size() * 2 / 3));
    kr::MoveFileReplace(full, path);
}

} // namespace krtest
