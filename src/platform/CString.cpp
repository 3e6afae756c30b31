/*
 * Edits, searches and formats GBK text held in one std::string. Whether a byte is a character of
 * its own or the second half of a pair shows only on a walk from the front, so searches, case
 * changes and character replacement go through ForEachChar and act where a character starts. Text
 * replacement, Remove and MakeReverse build a second string and swap it in. Code that writes into
 * the storage itself calls GetBuffer or GetBufferSetLength first and ReleaseBuffer afterwards to
 * settle the length. Format and AppendFormat both end in FormatV.
 */
#include "CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Gbk.h"

namespace {

// Marks every byte that is the trail of a double-byte character.
template <typename F> void ForEachChar(const std::string& s, F&& f)
{
    for (size_t i = 0; i < s.size();) {
        // A lead byte makes a pair only if another byte follows; as the last byte of the string it
        // is passed on alone with length 1. For 'a', 0xB0, 0xA1 the calls are f(0, 1) and f(1, 2).
        size_t len = (kr::IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
        // The callback ends the walk by returning false.
        if (!f(i, len))
            return;
        i += len;
    }
}

// strchr also finds the zero that ends the set, so without the test on c a zero byte would belong
// to every set. A null set has no members.
bool InSet(char c, const char* set) { return set && c != '\0' && std::strchr(set, c) != nullptr; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

} // namespace

CString CString::FromUtf8(std::string_view utf8) { return CString(kr::Utf8ToGbk(utf8)); }
std::string CString::ToUtf8() const { return kr::GbkToUtf8(m_s); }

char CString::GetAt(int i) const
{
    // Any index outside the text reads as zero, the one just past the end included.
    if (i < 0 || i >= GetLength())
        return '\0';
    return m_s[static_cast<size_t>(i)];
}

void CString::SetAt(int i, char c)
{
    if (i >= 0 && i < GetLength())
        m_s[static_cast<size_t>(i)] = c;
}

char* CString::GetBuffer(int minLength)
{
    // Grows the string but does not shrink it. The added bytes are zeros, so ReleaseBuffer(-1)
    // still finds an end when the writer fills less than it asked for. The pointer lasts until the
    // string is next resized.
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    // Unlike GetBuffer this also cuts the string; a negative length empties it.
    m_s.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means the text ends at its first zero byte, or stays as it is if there is
    // none. A length beyond the current size is ignored, as it could not describe bytes that were
    // handed out.
    if (newLength < 0) {
        size_t z = m_s.find('\0');
        if (z != std::string::npos)
            m_s.resize(z);
    } else if (static_cast<size_t>(newLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(newLength));
    }
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    // A count above the length would make the subtraction below wrap round, so the whole text is
    // returned here.
    if (count >= GetLength())
        return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    if (first < 0)
        first = 0;
    if (first >= GetLength())
        return CString();
    return CString(m_s.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const
{
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) on "abcdef" gives
    // "abc".
    if (first < 0)
        first = 0;
    if (count <= 0 || first >= GetLength())
        return CString();
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], set))
        ++n;
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const
{
    // With a null set nothing is excluded and the whole text comes back, where SpanIncluding
    // returns an empty one.
    size_t n = 0;
    while (n < m_s.size() && !InSet(m_s[n], set))
        ++n;
    return CString(m_s.substr(0, n));
}

bool CString::IsCharStart(size_t pos) const
{
    bool start = false;
    ForEachChar(m_s, [&](size_t i, size_t) {
        // The first character start at or past pos decides: equal to pos means a start, beyond it
        // means pos was a trail byte. A pos at the end of the text yields false.
        if (i >= pos) {
            start = (i == pos);
            return false;
        }
        return true;
    });
    return start;
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // A byte found with no double-byte character before it is a character
    // of its own, so nearly every text is searched without the walk below,
    // which only tells where characters start.
    const size_t hit = m_s.find(ch, static_cast<size_t>(start));
    if (hit == std::string::npos)
        return -1;
    // For a backslash in the bytes 0xD5 0x5C 0x5C the plain search hits 1, which is the trail of
    // the pair; the lead byte before it forces the walk, which finds 2.
    if (!kr::IsGbkLeadByte(static_cast<unsigned char>(ch)) &&
        std::none_of(m_s.begin(), m_s.begin() + static_cast<std::ptrdiff_t>(hit),
                     [](char c) { return kr::IsGbkLeadByte(static_cast<unsigned char>(c)); }))
        return static_cast<int>(hit);
    int found = -1;
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (static_cast<int>(i) >= start && len == 1 && m_s[i] == ch) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    size_t subLen = std::strlen(sub);
    // An empty search text is found at the start position itself, even at the very end.
    if (subLen == 0)
        return start;
    int found = -1;
    ForEachChar(m_s, [&](size_t i, size_t) {
        // compare stops at the end of the string, so a remainder shorter than the search text is
        // unequal and not a match.
        if (static_cast<int>(i) >= start && m_s.compare(i, subLen, sub) == 0) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // The walk goes forward although the last match is wanted, because a byte's role is unknown
    // when coming from the end. Each later match overwrites the earlier one.
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (len == 1 && m_s[i] == ch)
            found = static_cast<int>(i);
        return true;
    });
    return found;
}

int CString::FindOneOf(const char* set) const
{
    int found = -1;
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (len == 1 && InSet(m_s[i], set)) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (len == 1 && m_s[i] == oldCh) {
            m_s[i] = newCh;
            ++count;
        }
        return true;
    });
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty search text would match everywhere without moving on, so it ends here.
    if (!oldText || !*oldText)
        return 0;
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    std::string out;
    int count = 0;
    size_t i = 0;
    // Matches are taken from the left and do not overlap, and inserted text is not searched again:
    // replacing "aa" by "b" in "aaa" gives "ba" with a count of 1.
    while (i < m_s.size()) {
        if (m_s.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
            ++count;
            continue;
        }
        size_t len = (kr::IsGbkLeadByte(static_cast<unsigned char>(m_s[i])) && i + 1 < m_s.size()) ? 2 : 1;
        out.append(m_s, i, len);
        i += len;
    }
    if (count)
        m_s.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (len == 1 && m_s[i] == ch)
            ++count;
        else
            out.append(m_s, i, len);
        return true;
    });
    m_s.swap(out);
    return count;
}

int CString::Insert(int index, char ch)
{
    // Positions outside the text become its start or its end, so an insertion takes place anyway.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_s.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase stops at the end of the text, so too large a count deletes the rest.
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && IsSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == ch)
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], set))
        ++n;
    m_s.erase(0, n);
    return *this;
}

// Trailing removal walks characters from the front so that the trail byte of
// a double-byte character is never taken for a blank or a set member.
template <typename Pred> static void TrimRightIf(std::string& s, Pred pred)
{
    // End of the last character that must stay. For "ab  " it goes to 1, then 2, and the blanks
    // leave it there; text made up of blanks leaves it at 0.
    size_t keep = 0;
    ForEachChar(s, [&](size_t i, size_t len) {
        if (len == 2 || !pred(s[i]))
            keep = i + len;
        return true;
    });
    s.resize(keep);
}

CString& CString::TrimRight()
{
    TrimRightIf(m_s, IsSpace);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    TrimRightIf(m_s, [ch](char c) { return c == ch; });
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    TrimRightIf(m_s, [set](char c) { return InSet(c, set); });
    return *this;
}

CString& CString::MakeUpper()
{
    ForEachChar(m_s, [&](size_t i, size_t len) {
        // Changes ASCII letters alone, without asking the locale.
        if (len == 1 && m_s[i] >= 'a' && m_s[i] <= 'z')
            m_s[i] = static_cast<char>(m_s[i] - 'a' + 'A');
        return true;
    });
    return *this;
}

CString& CString::MakeLower()
{
    ForEachChar(m_s, [&](size_t i, size_t len) {
        if (len == 1 && m_s[i] >= 'A' && m_s[i] <= 'Z')
            m_s[i] = static_cast<char>(m_s[i] - 'A' + 'a');
        return true;
    });
    return *this;
}

CString& CString::MakeReverse()
{
    // Reverses characters, keeping each double-byte pair in its order.
    std::vector<std::pair<size_t, size_t>> chars;
    ForEachChar(m_s, [&](size_t i, size_t len) {
        chars.emplace_back(i, len);
        return true;
    });
    std::string out;
    out.reserve(m_s.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        out.append(m_s, it->first, it->second);
    m_s.swap(out);
    return *this;
}

int CString::Compare(const char* other) const
{
    // strcmp stops at the first zero byte, whereas operator== compares the full length. The result
    // is reduced to -1, 0 or 1.
    int r = std::strcmp(m_s.c_str(), other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const
{
    CString a(*this), b(other);
    a.MakeUpper();
    b.MakeUpper();
    return a.Compare(b.GetString());
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for a
    // second pass.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n leaves out the terminating zero: 255 characters still fit, 256 take the second pass. The
    // string is written only after formatting, so an argument may point into its present text.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    m_s.swap(out);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formatting into a separate string keeps the present text, which FormatV would replace. If
    // formatting fails, nothing is added.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_s += more.m_s;
}

CString CString::Tokenize(const char* delimiters, int& start) const
{
    // start carries the position between calls, and -1 tells the caller that no token is left. On
    // "a,,b" with "," the calls return "a" with start 2, "b" with start 4, then an empty text with
    // start -1.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(start);
    // Skipping the whole run of delimiters means that empty tokens are not returned.
    while (i < m_s.size() && InSet(m_s[i], delimiters))
        ++i;
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t end = i;
    while (end < m_s.size() && !InSet(m_s[end], delimiters))
        ++end;
    // Steps over the one delimiter that ended the token.
    start = static_cast<int>(end < m_s.size() ? end + 1 : end);
    return CString(m_s.substr(i, end - i));
}
