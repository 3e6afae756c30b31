#include "XmlReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "FileSystem.h"
#include "Gbk.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_XmlReader";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameStart(char c)
{
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}
bool IsNameByte(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// At file scope, not in the inline function that reads it: a static there
// would keep the library from being unloaded.
constexpr struct {
    std::string_view entity;
    char byte;
} kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

// A text kept in storage it already has: the general assignment guards
// against overlap, which a text from the buffer never has, and costs more
// than the copy of a short name.
void SetText(CString& to, const char* text, size_t length)
{
    std::string& s = to.Std();
    s.clear();
    s.append(text, length);
}

std::string_view TrimmedFrom(std::string_view s, size_t from)
{
    size_t b = from, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

CXmlReader::CXmlReader() = default;

CXmlReader::~CXmlReader() { Close(); }

int CXmlReader::Load(const char* file, const char* root, int packed)
{
    static std::once_flag loggerOnce;
    std::call_once(loggerOnce, [] { kr::InitModuleLogger(); });
    KR_TRACE(kTag);
    m_packed = packed;
    if (!file)
        return 0;
    CString path(file);
    CString backup = path + ".bak";
    if (!kr::PathExists(path) && kr::IsFile(backup))
        kr::MoveFileReplace(backup, path);

    if (m_buffer.IsOpen()) {
        Close();
        return 0;
    }
    if (!m_buffer.Open(path, packed != 0)) {
        Close();
        return 0;
    }
    m_pos = m_buffer.Start();
    m_error = 0;
    CXmlElement element;
    if (m_buffer.End() - m_pos < 3 || !_FindElem(element) || (root && element.m_strTagName != root)) {
        Close();
        return 0;
    }
    *m_element = std::move(element);
    m_dataConverted = false;
    m_toSkip.clear();
    m_skipElement = false;
    return 1;
}

void CXmlReader::Close()
{
    m_buffer.Close();
    m_pos = 0;
}

int CXmlReader::NextElem(const char* name)
{
    if (m_stack.empty())
        return 0;
    if (m_skipElement) {
        m_skipElement = false;
        if (!m_toSkip.empty() || !_OverEndTag(m_element->m_strXmlTagName.Std()))
            m_toSkip.push_back(m_element->m_strXmlTagName.Std());
    }
    // Each name is skipped once, whatever comes of it.
    if (!m_toSkip.empty() && !_OverElems(m_toSkip))
        return 0;
    for (;;) {
        if (!_FindElem(*m_next))
            return 0;
        if (!name || m_next->m_strTagName == name) {
            std::swap(m_element, m_next);
            m_dataConverted = false;
            m_skipElement = true;
            return 1;
        }
        if (!_OverElem(m_next->m_strXmlTagName))
            return 0;
    }
}

int CXmlReader::IntoElem(const char* name)
{
    if (name && !NextElem(name))
        return 0;
    if (m_element->m_strXmlTagName.IsEmpty())
        return 0;
    m_stack.push_back(m_element->m_strXmlTagName);
    m_element->Clear();
    m_dataConverted = false;
    m_toSkip.clear();
    m_skipElement = false;
    return 1;
}

int CXmlReader::OntoElem()
{
    if (m_stack.empty())
        return 0;
    // Only the name comes back: the next NextElem skips the rest of the
    // element left, and first the rest of the child it stands in when it was
    // left before its last child, and reads the next sibling.
    if (m_skipElement) {
        m_skipElement = false;
        m_toSkip.push_back(m_element->m_strXmlTagName.Std());
    }
    m_element->m_strXmlTagName = std::move(m_stack.back());
    m_stack.pop_back();
    m_toSkip.insert(m_toSkip.begin(), m_element->m_strXmlTagName.Std());
    return 1;
}

int CXmlReader::GetLastError() { return m_error; }

const char* CXmlReader::GetTagName() { return m_element->m_strTagName; }

const char* CXmlReader::GetXmlTagName() { return m_element->m_strXmlTagName; }

const char* CXmlReader::GetDataTxt()
{
    // Converted once: the text is replaced by its GBK form.
    if (m_packed == 1 && !m_dataConverted) {
        std::string converted;
        // A text that does not convert is a damaged file, not a text with
        // '?' in it that a save would then make permanent.
        if (!kr::Utf8ToGbkExact(m_element->m_strDataTxt.Std(), converted))
            m_error = 1;
        m_element->m_strDataTxt = CString(converted);
        m_dataConverted = true;
    }
    return m_element->m_strDataTxt;
}

int CXmlReader::GetDataInt()
{
    // Nearly every number of a part is plain decimal digits, read here
    // without the library's locale-aware parse; anything else goes to atol.
    const std::string& text = m_element->m_strDataTxt.Std();
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > i && text.size() - i <= 9) {
        long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + (text[i] - '0');
        if (i == text.size())
            return static_cast<int>(text[0] == '-' ? -value : value);
    }
    return static_cast<int>(std::atol(text.c_str()));
}

const char* CXmlReader::GetAttribTxt(const char* name)
{
    const CString* value = m_element->m_mapAttrib.PLookup(name);
    return value ? value->GetString() : "";
}

int CXmlReader::GetAttribInt(const char* name) { return static_cast<int>(std::atol(GetAttribTxt(name))); }

int CXmlReader::GetAttribCount() { return m_element->m_mapAttrib.GetCount(); }

POSITION CXmlReader::AttribAt(int index) const
{
    if (index < 0 || index >= m_element->m_mapAttrib.GetCount())
        return nullptr;
    POSITION pos = m_element->m_mapAttrib.GetStartPosition();
    CString key, value;
    for (int i = 0; i < index; ++i)
        m_element->m_mapAttrib.GetNextAssoc(pos, key, value);
    return pos;
}

const char* CXmlReader::GetAttribTagName(int index)
{
    m_attribName.Empty();
    if (POSITION pos = AttribAt(index)) {
        CString value;
        m_element->m_mapAttrib.GetNextAssoc(pos, m_attribName, value);
    }
    return m_attribName;
}

int CXmlReader::GetAttribInt(int index)
{
    CString name, value;
    if (POSITION pos = AttribAt(index))
        m_element->m_mapAttrib.GetNextAssoc(pos, name, value);
    return static_cast<int>(std::atol(value));
}

bool CXmlReader::UTF8ToMB(CString& out, CString in)
{
    if (in.IsEmpty())
        return false;
    out = CString(kr::Utf8ToGbk(in.Std()));
    return true;
}

inline bool CXmlReader::Scan(size_t& pos, char stop1, char stop2, size_t keepFrom)
{
    // A position the buffer no longer holds would be read before its start.
    if (!m_buffer.IsOpen() || pos < m_buffer.Begin() || pos > m_buffer.End())
        return false;
    for (;;) {
        const char* p = m_buffer.At(pos);
        const char* end = m_buffer.At(m_buffer.End());
        if (stop1 == stop2) {
            // Most texts are a few bytes: looked at here before the library's
            // search takes a long one.
            const char* near = p + std::min<std::ptrdiff_t>(end - p, 32);
            while (p < near && *p != stop1)
                ++p;
            if (p == near && p < end) {
                const void* hit = std::memchr(p, stop1, static_cast<size_t>(end - p));
                p = hit ? static_cast<const char*>(hit) : end;
            }
        } else {
            while (p < end && *p != stop1 && *p != stop2)
                ++p;
        }
        pos += static_cast<size_t>(p - m_buffer.At(pos));
        if (p < end)
            return true;
        if (!m_buffer.Fill(keepFrom == std::string::npos ? pos : keepFrom))
            return false;
    }
}

inline int CXmlReader::_FindLabel(std::string_view& label, size_t& labelStart)
{
    // A failed search leaves the position where the buffer still holds what
    // follows it: a scan that met the end of the file has dropped everything
    // before the point it stopped at, the current position included.
    size_t lt = m_pos;
    if (!Scan(lt, '<', '>', std::string::npos) || *m_buffer.At(lt) != '<') {
        m_pos = lt;
        return 0;
    }
    size_t gt = lt + 1;
    if (!Scan(gt, '<', '>', lt) || *m_buffer.At(gt) != '>') {
        m_pos = lt;
        return 0;
    }
    label = std::string_view(m_buffer.At(lt + 1), gt - lt - 1);
    labelStart = lt;
    m_pos = gt + 1;
    return 1;
}

inline CXmlReader::LabelType CXmlReader::_TypeLabel(std::string_view label, std::string_view& endName)
{
    const size_t n = label.size();
    if (n == 0 || label[n - 1] == '/')
        return LabelError;
    switch (label[0]) {
    case '/': endName = TrimmedFrom(label, 1); return endName.size() >= 2 ? LabelEnd : LabelError;
    case '!':
        return n >= 5 && label[1] == '-' && label[2] == '-' && label[n - 2] == '-' && label[n - 1] == '-' ? LabelComment
                                                                                                          : LabelError;
    case '?': return n >= 3 && label[n - 1] == '?' ? LabelInstruction : LabelError;
    default: return TrimmedFrom(label, 0).size() >= 2 ? LabelStart : LabelError;
    }
}

inline int CXmlReader::_ParseLabel(std::string_view label, CXmlElement& element)
{
    const size_t n = label.size();
    if (n == 0 || !IsNameStart(label[0]))
        return 0;
    size_t i = 1;
    while (i < n && IsNameByte(label[i]))
        ++i;
    if (i < n && !IsSpace(label[i]))
        return 0;
    element.Clear();
    SetText(element.m_strXmlTagName, label.data(), i);
    // Name bytes hold no reference to decode.
    SetText(element.m_strTagName, label.data(), i);

    auto skipSpace = [&] {
        while (i < n && IsSpace(label[i]))
            ++i;
    };
    skipSpace();
    while (i < n) {
        const size_t nameStart = i;
        if (!IsNameByte(label[i]))
            return 0;
        while (i < n && IsNameByte(label[i]))
            ++i;
        if (i == n || (!IsSpace(label[i]) && label[i] != '='))
            return 0;
        const size_t nameEnd = i;
        skipSpace();
        if (i == n || label[i] != '=')
            return 0;
        ++i;
        skipSpace();
        if (i == n || (label[i] != '\'' && label[i] != '"'))
            return 0;
        const char quote = label[i++];
        const size_t valueEnd = label.find(quote, i);
        if (valueEnd == std::string_view::npos)
            return 0;
        CString name, value;
        if (!_DecodeXmlText(label.data() + nameStart, nameEnd - nameStart, name) ||
            !_DecodeXmlText(label.data() + i, valueEnd - i, value))
            return 0;
        element.m_mapAttrib.SetAt(name, value);
        i = valueEnd + 1;
        skipSpace();
    }
    return 1;
}

inline int CXmlReader::_FindData(CString& data)
{
    const size_t start = m_pos;
    size_t lt = start;
    if (!Scan(lt, '<', '<', start))
        return 0;
    m_pos = lt;
    return _DecodeXmlText(m_buffer.At(start), lt - start, data);
}

inline int CXmlReader::_DecodeXmlText(const char* text, size_t length, CString& out)
{
    std::string result;
    const char* amp = static_cast<const char*>(std::memchr(text, '&', length));
    if (!amp) {
        SetText(out, text, length);
        return 1;
    }
    result.reserve(length);
    const char* p = text;
    const char* end = text + length;
    while (amp) {
        result.append(p, amp);
        std::string_view rest(amp, static_cast<size_t>(end - amp));
        bool named = false;
        for (const auto& e : kNamed) {
            if (rest.substr(0, e.entity.size()) == e.entity) {
                result += e.byte;
                p = amp + e.entity.size();
                named = true;
                break;
            }
        }
        if (!named) {
            if (rest.substr(0, 2) != "&#")
                return 0;
            const bool hex = rest.substr(0, 3) == "&#x";
            size_t i = hex ? 3 : 2;
            unsigned value = 0;
            size_t digits = 0;
            for (; i < rest.size(); ++i, ++digits) {
                const char ch = rest[i];
                const char lower = static_cast<char>(ch | 0x20);
                int d = -1;
                if (ch >= '0' && ch <= '9')
                    d = ch - '0';
                else if (hex && lower >= 'a' && lower <= 'f')
                    d = lower - 'a' + 10;
                if (d < 0)
                    break;
                // Only the low eight bits count, so the sum may wrap.
                value = value * (hex ? 16u : 10u) + static_cast<unsigned>(d);
            }
            if (digits == 0 || i == rest.size() || rest[i] != ';')
                return 0;
            result += static_cast<char>(value & 0xFF);
            p = amp + i + 1;
        }
        amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
    }
    result.append(p, end);
    out = CString(std::move(result));
    return 1;
}

inline CXmlReader::LabelType CXmlReader::NextTag(std::string_view& label, std::string_view& endName, size_t& labelStart)
{
    for (;;) {
        if (!_FindLabel(label, labelStart))
            return LabelError;
        LabelType type = _TypeLabel(label, endName);
        if (type != LabelComment && type != LabelInstruction)
            return type;
    }
}

inline int CXmlReader::_FindElem(CXmlElement& element)
{
    std::string_view label, endName;
    size_t labelStart = 0;
    switch (NextTag(label, endName, labelStart)) {
    case LabelEnd:
        // The enclosing element ends here; the next read meets its end tag again.
        m_pos = labelStart;
        if (!m_stack.empty() && endName != std::string_view(m_stack.back().Std()))
            m_error = 1;
        return 0;
    case LabelStart:
        if (_ParseLabel(label, element) && _FindData(element.m_strDataTxt))
            return 1;
        m_error = 1;
        return 0;
    default: m_error = 1; return 0;
    }
}

int CXmlReader::_OverElem(const CString& xmlTagName)
{
    if (xmlTagName.IsEmpty())
        return 1;
    m_open.clear();
    m_open.push_back(xmlTagName.Std());
    return _OverElems(m_open);
}

int CXmlReader::_OverElems(std::vector<std::string>& open)
{
    // The names still open, outermost first; a loop rather than recursion so
    // that deep nesting cannot exhaust the stack. A child's start tag is
    // parsed into m_next, which holds nothing the caller still needs.
    while (!open.empty()) {
        if (_OverEndTag(open.back())) {
            open.pop_back();
            continue;
        }
        std::string_view label, endName;
        size_t labelStart = 0;
        switch (NextTag(label, endName, labelStart)) {
        case LabelStart:
            if (!_ParseLabel(label, *m_next)) {
                m_error = 1;
                open.clear();
                return 0;
            }
            open.push_back(m_next->m_strXmlTagName.Std());
            break;
        case LabelEnd:
            if (endName != std::string_view(open.back())) {
                m_error = 1;
                open.clear();
                return 0;
            }
            open.pop_back();
            break;
        default:
            m_error = 1;
            open.clear();
            return 0;
        }
    }
    return 1;
}

inline bool CXmlReader::_OverEndTag(const std::string& name)
{
    if (!m_buffer.IsOpen() || m_pos < m_buffer.Begin())
        return false;
    const char* p = m_buffer.At(m_pos);
    const char* end = m_buffer.At(m_buffer.End());
    while (p < end && IsSpace(*p))
        ++p;
    const size_t length = name.size() + 3;
    if (static_cast<size_t>(end - p) < length || p[0] != '<' || p[1] != '/' ||
        std::memcmp(p + 2, name.data(), name.size()) != 0 || p[length - 1] != '>')
        return false;
    m_pos += static_cast<size_t>(p - m_buffer.At(m_pos)) + length;
    return true;
}
