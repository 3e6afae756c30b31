#pragma once
#include <string>
#include <vector>

#include "KREditor/KREditorExport.h"
#include "XmlBuffer.h"
#include "XmlElement.h"

// A small forward-only XML reader for the system's own files. There is no
// document tree: only the current element and the names of the elements
// entered. Callers walk it so: Load makes the root current; IntoElem enters
// the current element; NextElem visits its children in file order until it
// answers 0 at the parent's end tag; OntoElem leaves again, after which
// NextElem goes on with the parent's next sibling.
//
// Names are letters, digits and bytes from 0x80 up, starting with a letter or
// such a byte; empty-element tags, document types and character-data sections
// are not read. A packed file (LZW, Lzw/XmlLzw.h) holds UTF-8 texts, which
// GetDataTxt converts to GBK.
class KREDITOR_API CXmlReader {
public:
    CXmlReader();
    ~CXmlReader();
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // 1 when the file was read up to its first element, which carries the
    // root name when one is given; 0 otherwise (the file is then closed).
    // When the file is missing but "<file>.bak" exists, that is put in its
    // place first: a writer interrupted before its final move leaves it.
    int Load(const char* file, const char* root = nullptr, int packed = 0);
    void Close();

    int NextElem(const char* name = nullptr);
    int IntoElem(const char* name = nullptr);
    int OntoElem();

    int TagEuqal(const char* name);
    const char* GetTagName();
    const char* GetXmlTagName();
    // Converted from UTF-8 to GBK when the file was loaded with packed mode 1.
    const char* GetDataTxt();
    int GetDataInt();
    const char* GetAttribTxt(const char* name);
    int GetAttribInt(const char* name);
    int GetAttribCount();
    // Attributes by position, in the order of the file; out of range gives
    // an empty text and 0.
    const char* GetAttribTagName(int index);
    int GetAttribInt(int index);

    // 1 once a read met malformed input, an end tag that closes another
    // element than the one entered, or the end of the file; then a 0 from
    // NextElem did not mean the end of the level. Also 1 once GetDataTxt met
    // a text of a packed file that does not convert to GBK. Cleared by Load.
    int GetLastError();

    // The whole text, whatever its length; false for an empty input.
    static bool UTF8ToMB(CString& out, CString in);

protected:
    enum LabelType {
        LabelError,
        LabelStart,
        LabelEnd,
        LabelComment,
        LabelInstruction
    };

    int _FindLabel(std::string& label, size_t& labelStart);
    static LabelType _TypeLabel(const std::string& label, std::string& endName);
    static int _ParseLabel(const std::string& label, CXmlElement& element);
    int _FindData(CString& data);
    static int _DecodeXmlText(const char* text, size_t length, CString& out);
    int _FindElem(CXmlElement& element);
    int _OverElem(const CString& xmlTagName);
    // Passes over the rest of the elements named, outermost first.
    int _OverElems(std::vector<std::string> open);

private:
    // Moves pos to the first of the two bytes at or after it, refilling the
    // buffer as needed and keeping the bytes from keepFrom (or, when keepFrom
    // is npos, from the scan position) in it. False at the end of the file.
    // The next start or end tag, comments and processing instructions passed
    // over; LabelError also at the end of the file.
    LabelType NextTag(std::string& label, std::string& endName, size_t& labelStart);
    bool Scan(size_t& pos, char stop1, char stop2, size_t keepFrom);
    POSITION AttribAt(int index) const;

    CXmlElement m_element;
    CReadBuffer m_buffer;
    std::vector<CString> m_stack; // XML tag names of the elements entered, innermost last
    // Elements whose start tag was read and whose end tag was not, outermost
    // first: NextElem passes over their rest before it reads on.
    std::vector<std::string> m_toSkip;
    int m_packed = 0;
    int m_error = 0;
    size_t m_pos = 0;
    bool m_dataConverted = false;
    CString m_attribName; // what GetAttribTagName hands out
};
