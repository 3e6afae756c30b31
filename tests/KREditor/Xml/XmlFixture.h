#pragma once
#include <gtest/gtest.h>

#include <string>

#include "KREditor/Xml/XmlReader.h"
#include "KREditor/Xml/XmlWriter.h"
#include "TempDir.h"

// A temporary folder for XML files, with what the tests of both sides need.
class XmlFixture : public ::testing::Test {
public:
    static constexpr const char* kHeader = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

protected:
    CString Path(const char* name = "part.xml") const { return m_dir.File(name); }

    // Loads a plain document from text.
    int LoadText(CXmlReader& reader, const std::string& text, const char* root = nullptr)
    {
        krtest::WriteFileBytes(Path("doc.xml"), text);
        return reader.Load(Path("doc.xml"), root, 0);
    }

    // How many children of the root NextElem visits before it answers 0.
    static int CountChildren(CXmlReader& reader)
    {
        if (!reader.IntoElem())
            return -1;
        int n = 0;
        while (reader.NextElem())
            ++n;
        return n;
    }

    krtest::TempDir m_dir;
};
