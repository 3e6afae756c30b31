/*
 * Declares a value type that wraps one std::string and offers an MFC-like interface on it. The
 * length is taken from that string on each call, so nothing else has to be kept in step when Std()
 * or a raw buffer changes the bytes. Null pointers given to constructors, assignment, joining and
 * comparison count as empty text. Editing methods change the object and return a count, a length
 * or the object itself for chaining, while Left, Mid and the like return new strings.
 */
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "Types.h"

// A byte string in GBK, the code page of every text in the system. Lengths,
// positions and limits count bytes. Searches, case changes and character
// replacement step over double-byte characters whole, so a trail byte that
// happens to equal an ASCII letter or a backslash is never touched.
class KRPLATFORM_API CString {
public:
    CString() = default;
    CString(const char* text) : m_s(text ? text : "") { }
    // Copies length bytes, zeros among them, so text must have that many readable. A length of
    // zero or less gives an empty string.
    CString(const char* text, int length)
            : m_s(text ? std::string(text, length > 0 ? static_cast<size_t>(length) : 0) : std::string())
    { }
    // CString('x', 3) is "xxx"; a repeat of zero or less gives an empty string.
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) { }
    CString(const std::string& s) : m_s(s) { }
    CString(std::string&& s) : m_s(std::move(s)) { }
    CString(std::string_view s) : m_s(s) { }

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const;
    void SetAt(int i, char c);
    // Returns a copy of the byte, so writing goes through SetAt.
    char operator[](int i) const { return GetAt(i); }
    const char* GetString() const { return m_s.c_str(); }
    // The pointer belongs to this object and lasts until the text changes or the object goes away.
    operator const char*() const { return m_s.c_str(); }
    const std::string& Std() const { return m_s; }
    std::string& Std() { return m_s; }

    // Raw access for code that fills a C buffer; ReleaseBuffer(-1) cuts at the first zero.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Counts here are bytes, taken as given without moving to a character boundary.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Searches return a byte position, or -1 when nothing is found.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Insert and Delete return the new length, unlike Replace and Remove, which return the number
    // of matches.
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;
    // Orders by byte values, not by the rules of a language.
    int Collate(const char* other) const { return Compare(other); }

    // The compiler checks the arguments against the format; the numbers are 2 and 3 because the
    // hidden this is the first parameter.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // May use up args, so the caller must not read from it afterwards.
    void FormatV(const char* format, va_list args);

    CString Tokenize(const char* delimiters, int& start) const;

    CString& operator=(const char* text)
    {
        // Through a new string: assigning in place makes GCC 12 warn of an
        // overlap it cannot rule out (-Wrestrict) wherever it is inlined.
        m_s = std::string(text ? text : "");
        return *this;
    }
    CString& operator=(char ch)
    {
        // Gives a length of 1 even for a zero byte.
        m_s.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_s += other.m_s;
        return *this;
    }
    CString& operator+=(const char* text)
    {
        if (text)
            m_s += text;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_s += ch;
        return *this;
    }
    // Takes length bytes without looking for a terminating zero; null text or a length of zero or
    // less adds nothing.
    void Append(const char* text, int length)
    {
        if (text && length > 0)
            m_s.append(text, static_cast<size_t>(length));
    }
    void AppendChar(char ch) { m_s += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Needed beside the overload above because a CString also converts to a pointer, and a
    // comparison of pointers would compare addresses.
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    // Compares bytes as unsigned values over the full length, so an ordered container agrees with
    // operator==.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }

private:
    // Byte positions where characters start; a trail byte never is one.
    bool IsCharStart(size_t pos) const;

    std::string m_s;
};

// Hashes the same full byte string that operator== compares, so equal keys get equal hashes in
// unordered containers.
template <> struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.Std()); }
};
