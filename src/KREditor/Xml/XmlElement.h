#pragma once
#include "Collections.h"
#include "CString.h"

// One XML element as the reader gives it and the writer takes it.
class CXmlElement {
public:
    void Clear()
    {
        m_strTagName.Empty();
        m_strDataTxt.Empty();
        m_strXmlTagName.Empty();
        // Nearly every element of the system's files has no attribute.
        if (!m_mapAttrib.IsEmpty())
            m_mapAttrib.RemoveAll();
    }

    CString m_strTagName;    // the name, entities decoded
    CString m_strDataTxt;    // the text that follows the start tag
    CString m_strXmlTagName; // the name's bytes as they stand in the file; end tags are matched on it
    CMapStringToString m_mapAttrib{10};
};
