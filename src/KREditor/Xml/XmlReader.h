#pragma once
#include <string>
#include <string_view>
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

    // Inline: the readers of the parts try many names in turn on every
    // element, and names hold no NUL byte, so the first differing byte ends it.
    int TagEuqal(const char* name)
    {
        if (!name)
            return 0;
        const char* tag = m_element->m_strTagName.GetString();
        while (*tag && *tag == *name)
            ++tag, ++name;
        return *tag == *name ? 1 : 0;
    }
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

    // The label between the next '<' and '>', as a view into the buffer: it
    // stands until the buffer is next filled.
    int _FindLabel(std::string_view& label, size_t& labelStart);
    static LabelType _TypeLabel(std::string_view label, std::string_view& endName);
    static int _ParseLabel(std::string_view label, CXmlElement& element);
    int _FindData(CString& data);
    static int _DecodeXmlText(const char* text, size_t length, CString& out);
    int _FindElem(CXmlElement& element);
    int _OverElem(const CString& xmlTagName);
    // Passes over the rest of the elements named, outermost first; the
    // names are used up.
    int _OverElems(std::vector<std::string>& open);
    // Passes over the end tag of the innermost name when it follows at once
    // (after white space) in the bytes the buffer holds: the common case,
    // taken without parsing a label.
    bool _OverEndTag(const std::string& name);

private:
    // Moves pos to the first of the two bytes at or after it, refilling the
    // buffer as needed and keeping the bytes from keepFrom (or, when keepFrom
    // is npos, from the scan position) in it. False at the end of the file.
    // The next start or end tag, comments and processing instructions passed
    // over; LabelError also at the end of the file.
    LabelType NextTag(std::string_view& label, std::string_view& endName, size_t& labelStart);
    bool Scan(size_t& pos, char stop1, char stop2, size_t keepFrom);
    POSITION AttribAt(int index) const;

    // The current element, and where the next one is read into before the
    // two trade places; skipped elements are parsed there too. Both are kept
    // so that their texts keep their storage from one element to the next.
    CXmlElement m_elements[2];
    CXmlElement* m_element = &m_elements[0];
    CXmlElement* m_next = &m_elements[1];
    CReadBuffer m_buffer;
    std::vector<CString> m_stack; // XML tag names of the elements entered, innermost last
    // Elements whose start tag was read and whose end tag was not, outermost
    // first: NextElem passes over their rest before it reads on.
    std::vector<std::string> m_toSkip;
    // The current element's own rest is the innermost to skip: kept apart
    // from m_toSkip so that the common step costs no copy of its name.
    bool m_skipElement = false;
    std::vector<std::string> m_open; // _OverElem's names, kept for its storage
    int m_packed = 0;
    int m_error = 0;
    size_t m_pos = 0;
    bool m_dataConverted = false;
    CString m_attribName; // what GetAttribTagName hands out
};
