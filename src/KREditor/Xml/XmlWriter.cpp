/*
 * Turns a series of calls into an XML text in a ".bak" file, which a final rename puts in the
 * target's place. An added element is written with its start tag and text only; its end tag waits
 * in m_openName until the next call shows whether the element becomes a parent. IntoElem moves
 * that name onto m_stack, whose size is the indent, and OntoElem takes it off again to close the
 * level. The order of calls is Open, then adding, entering and leaving elements, then Save. An
 * error noted in m_buffer.m_error makes Save discard the document.
 */
#include "XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "FileSystem.h"
#include "Gbk.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_XmlWriter";
constexpr const char kHeader[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// 3 bytes of byte order mark, 38 of declaration and 2 of line end; the terminating zero is not
// written.
static_assert(sizeof kHeader - 1 == 43);

void AppendLineStart(std::string& out, size_t depth)
{
    out += "\r\n";
    out.append(depth, '\t');
}

void AppendEndTag(std::string& out, const CString& name)
{
    out += "</";
    out += name.Std();
    out += '>';
}

bool IsPlain(char ch)
{
    // Without the cast the bytes of a multi-byte UTF-8 character could be negative and fail the
    // comparison with 0x20.
    auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '\'';
}

// The text with the characters markup gives a meaning to, and control
// characters, written as references.
void AppendEncoded(std::string& out, std::string_view text)
{
    // Runs of bytes that stand for themselves go in at once: nearly every
    // text of a part is one such run.
    for (size_t i = 0; i < text.size();) {
        size_t run = i;
        while (run < text.size() && IsPlain(text[run]))
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            break;
        const char ch = text[run];
        const auto c = static_cast<unsigned char>(ch);
        i = run + 1;
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: {
            static const char kHex[] = "0123456789ABCDEF";
            out += "&#x";
            // Two digits cover every value that gets here, all being below 0x20: a tab becomes
            // "&#x09;".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            out += ';';
        }
        }
    }
}

} // namespace

CXmlWriter::CXmlWriter() : CXmlWriter(0) { }

CXmlWriter::CXmlWriter(int packed) : m_buffer(packed) { }

CXmlWriter::~CXmlWriter() { Drop(); }

void CXmlWriter::Drop()
{
    if (m_buffer.IsOpen()) {
        m_buffer.Abandon();
        kr::RemoveFile(m_bakPath);
    }
}

int CXmlWriter::Open(const char* path)
{
    KR_TRACE(kTag);
    // Must come before the paths change: it removes the file that m_bakPath still names from an
    // earlier Open.
    Drop();
    m_stack.clear();
    m_openName.Empty();
    if (!path)
        return 0;
    m_path = path;
    m_bakPath = m_path + ".bak";
    if (!m_buffer.Open(m_bakPath))
        return 0;
    return m_buffer.Write(kHeader, sizeof kHeader - 1) ? 1 : 0;
}

// The error is noted before the throw or the return, so Save refuses the document even if the
// caller ignores this failure.
int CXmlWriter::Failed(CException* exception)
{
    m_buffer.m_error = 1;
    if (exception)
        throw exception;
    return 0;
}

int CXmlWriter::AddElem(CXmlElement& element, CException* exception)
{
    if (!m_buffer.IsOpen())
        return Failed(exception);
    CString xmlName = _EncodeXmlText(element.m_strTagName);
    std::string out;
    // The previous element was not entered, so it is closed on its own line before the new one
    // starts.
    if (!m_openName.IsEmpty())
        AppendEndTag(out, m_openName);
    AppendLineStart(out, m_stack.size());
    out += '<';
    out += xmlName.Std();
    POSITION pos = element.m_mapAttrib.GetStartPosition();
    while (pos) {
        CString name, value;
        element.m_mapAttrib.GetNextAssoc(pos, name, value);
        out += ' ';
        out += _EncodeXmlText(name).Std();
        out += "=\"";
        out += _EncodeXmlText(value).Std();
        out += '"';
    }
    out += '>';
    out += _EncodeXmlText(element.m_strDataTxt).Std();
    element.m_strXmlTagName = xmlName;
    if (!m_buffer.Write(out))
        return Failed(exception);
    // Set only after the write succeeded, and in its encoded form, so that the end tag matches the
    // start tag.
    m_openName = xmlName;
    return 1;
}

// Most of a part's elements are a name and a number or a short text: they
// are written straight into the line, without an element record.
int CXmlWriter::AddText(const char* name, std::string_view utf8, CException* exception)
{
    if (!m_buffer.IsOpen())
        return Failed(exception);
    const std::string_view rawName = name ? std::string_view(name) : std::string_view();
    std::string& out = m_line;
    const auto plain = [](std::string_view text) { return std::all_of(text.begin(), text.end(), IsPlain); };
    if (plain(rawName) && plain(utf8)) {
        // The common line, laid out in one piece: "</open>\r\n\t...<name>text".
        const std::string& open = m_openName.Std();
        const size_t depth = m_stack.size();
        // The 3 are "</" and ">". With "a" open, depth 1, name "n" and text "5", endTag is 4 and
        // the line takes 4 + 2 + 1 + 1 + 1 + 1 + 1 = 11 bytes. The size must match the copies
        // below exactly, as they write through a bare pointer.
        const size_t endTag = open.empty() ? 0 : open.size() + 3;
        out.resize(endTag + 2 + depth + 1 + rawName.size() + 1 + utf8.size());
        char* p = out.data();
        if (endTag) {
            *p++ = '<';
            *p++ = '/';
            p = std::copy(open.begin(), open.end(), p);
            *p++ = '>';
        }
        *p++ = '\r';
        *p++ = '\n';
        p = std::fill_n(p, depth, '\t');
        *p++ = '<';
        p = std::copy(rawName.begin(), rawName.end(), p);
        *p++ = '>';
        std::copy(utf8.begin(), utf8.end(), p);
        if (!m_buffer.Write(out))
            return Failed(exception);
        // Not earlier: open refers to this same string and is read while the line is built.
        m_openName.Std().assign(rawName);
        return 1;
    }
    out.clear();
    if (!m_openName.IsEmpty())
        AppendEndTag(out, m_openName);
    AppendLineStart(out, m_stack.size());
    out += '<';
    const size_t nameAt = out.size();
    AppendEncoded(out, rawName);
    const size_t nameEnd = out.size();
    out += '>';
    AppendEncoded(out, utf8);
    if (!m_buffer.Write(out))
        return Failed(exception);
    // Cut from the finished line, so the end tag repeats the name with its references, as in
    // "a&amp;b".
    m_openName.Std().assign(out, nameAt, nameEnd - nameAt);
    return 1;
}

int CXmlWriter::AddElem(const char* name, const char* text, CException* exception)
{
    const std::string_view gbk = text ? std::string_view(text) : std::string_view();
    // ASCII reads the same in both encodings, and most texts are numbers.
    if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return AddText(name, gbk, exception);
    return AddText(name, kr::GbkToUtf8(gbk), exception);
}

int CXmlWriter::AddElem(const char* name, int value, CException* exception)
{
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits. No
    // terminator is written; the length comes from the end pointer.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return AddText(name, std::string_view(digits, static_cast<size_t>(end - digits)), exception);
}

// Writes nothing. The name leaves m_openName, so the next element does not close it and is
// indented one tab deeper.
int CXmlWriter::IntoElem()
{
    if (m_openName.IsEmpty())
        return 0;
    m_stack.push_back(std::move(m_openName));
    // A moved-from string need not be empty, and a leftover name would be closed a second time.
    m_openName.Empty();
    return 1;
}

int CXmlWriter::OntoElem()
{
    if (m_stack.empty())
        return 0;
    std::string& out = m_line;
    out.clear();
    if (!m_openName.IsEmpty())
        AppendEndTag(out, m_openName);
    const CString left = std::move(m_stack.back());
    m_stack.pop_back();
    // The pop comes first so that the end tag lines up with its start tag. With "root" on the
    // stack and "child" open, the output is "</child>", a new line without a tab, then "</root>".
    AppendLineStart(out, m_stack.size());
    AppendEndTag(out, left);
    m_openName.Empty();
    return m_buffer.Write(out) ? 1 : 0;
}

int CXmlWriter::Save(int)
{
    if (!m_buffer.IsOpen())
        return 0;
    // An error noted earlier skips Close and goes straight to discarding. Save itself adds no end
    // tags, which is why each entered element has to be left before.
    if (m_buffer.m_error || !m_buffer.Close()) {
        // An incomplete document must not be taken for the file later.
        m_buffer.Abandon();
        kr::RemoveFile(m_bakPath);
        return 0;
    }
    // One rename replaces the target: there is no moment without a file.
    return kr::MoveFileReplace(m_bakPath, m_path) ? 1 : 0;
}

int CXmlWriter::GetLastError() { return m_buffer.m_error; }

// For an empty input out keeps its old value.
bool CXmlWriter::MBToUTF8(CString& out, CString in)
{
    if (in.IsEmpty())
        return false;
    out = CString(kr::GbkToUtf8(in.Std()));
    return true;
}

CString CXmlWriter::_EncodeXmlText(const CString& text)
{
    std::string out;
    // A lower bound only: references make the text longer, and the string then grows.
    out.reserve(static_cast<size_t>(text.GetLength()));
    AppendEncoded(out, text.Std());
    return CString(std::move(out));
}
