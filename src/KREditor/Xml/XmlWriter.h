#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Exceptions.h"
#include "KREditor/KREditorExport.h"
#include "XmlBuffer.h"
#include "XmlElement.h"

// Writes an XML document in one forward pass, in the layout the reader
// (XmlReader.h) reads: the UTF-8 byte order mark and declaration, then every
// element on a line of its own (CR LF), indented by one tab per level, its
// text after the start tag and no empty-element tags.
//
// The document goes to "<path>.bak" and takes the place of the target only
// when all of it was written: a failed or interrupted save leaves the old
// file as it was.
class KREDITOR_API CXmlWriter {
public:
    CXmlWriter();
    // packed non-zero: the file is stored LZW-packed (Lzw/XmlLzw.h).
    explicit CXmlWriter(int packed);
    // A document not saved is dropped, its ".bak" file with it.
    ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    int Open(const char* path);
    // 1 written; on a failure the given exception object is thrown, or 0
    // answered when there is none. The element's XML tag name is filled in.
    int AddElem(CXmlElement& element, CException* exception = nullptr);
    // The text is GBK and stored as UTF-8.
    int AddElem(const char* name, const char* text, CException* exception = nullptr);
    int AddElem(const char* name, int value, CException* exception = nullptr);
    // The element added last becomes the parent of what follows; 0 when there is none.
    int IntoElem();
    // Closes the innermost parent; 0 at the top level or when the write failed.
    int OntoElem();
    // Writes the rest of the document and puts it in the target's place. The
    // caller leaves every element entered first. 1 saved; 0 when anything
    // failed, the target then being untouched.
    int Save(int unused = 0);
    int GetLastError();

    // The whole text, whatever its length; false for an empty input.
    static bool MBToUTF8(CString& out, CString in);

protected:
    static CString _EncodeXmlText(const CString& text);

private:
    int Failed(CException* exception);
    // An element of a name and its text, already UTF-8.
    int AddText(const char* name, std::string_view utf8, CException* exception);
    void Drop();

    CString m_bakPath;
    CString m_path;
    CString m_openName; // the element whose end tag is still to be written
    std::vector<CString> m_stack;
    CWriteBuffer m_buffer;
    std::string m_line; // the text of the element being written
};
