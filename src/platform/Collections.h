/*
 * Provides index-checked arrays over std::vector and a text map that keeps insertion order.
 * Element access by index goes through one conversion that rejects negative values, and the
 * vector's own check rejects those past the end; iterators, raw data pointers and the exposed
 * vector bypass both. The map holds its entries in a vector and finds them through a hash index
 * from key to vector position, so the two must change together. Iteration walks the vector alone,
 * with a position encoding an entry's index.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CString.h"

// MFC-shaped arrays over std::vector. Out-of-range access throws instead of
// reading beyond the storage.
template <typename T, typename ARG = const T&> class CArray {
public:
    CArray() = default;
    int GetSize() const { return static_cast<int>(m_v.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_v.empty(); }
    // Zero or a negative size empties the array; growth appends value-initialised elements, and
    // the growth hint is ignored.
    void SetSize(int size, int /*growBy*/ = -1) { m_v.resize(size > 0 ? static_cast<size_t>(size) : 0); }
    void RemoveAll() { m_v.clear(); }
    void FreeExtra() { m_v.shrink_to_fit(); }

    const T& GetAt(int i) const { return m_v.at(Index(i)); }
    T& GetAt(int i) { return m_v.at(Index(i)); }
    void SetAt(int i, ARG v) { m_v.at(Index(i)) = v; }
    T& ElementAt(int i) { return m_v.at(Index(i)); }
    const T& operator[](int i) const { return m_v.at(Index(i)); }
    T& operator[](int i) { return m_v.at(Index(i)); }
    // The pointer holds only until the array reallocates, so fetch it again after adding or
    // resizing.
    T* GetData() { return m_v.data(); }
    const T* GetData() const { return m_v.data(); }

    void SetAtGrow(int i, ARG v)
    {
        if (i < 0)
            throw std::out_of_range("CArray::SetAtGrow");
        // Growing fills the gap with value-initialised elements: with 3 elements and i = 5 the
        // size becomes 6, and 3 and 4 hold defaults.
        if (i >= GetSize())
            m_v.resize(static_cast<size_t>(i) + 1);
        m_v[static_cast<size_t>(i)] = v;
    }
    int Add(ARG v)
    {
        m_v.push_back(v);
        return GetSize() - 1;
    }
    int Append(const CArray& other)
    {
        // The old size is the index where the first appended element lands.
        int first = GetSize();
        m_v.insert(m_v.end(), other.m_v.begin(), other.m_v.end());
        return first;
    }
    void Copy(const CArray& other) { m_v = other.m_v; }
    void InsertAt(int i, ARG v, int count = 1)
    {
        if (i < 0 || count < 0)
            throw std::out_of_range("CArray::InsertAt");
        // An index past the end pads first, since the vector can insert only up to its end: size
        // 2, i = 4 and count 1 give size 5.
        if (i > GetSize())
            m_v.resize(static_cast<size_t>(i));
        m_v.insert(m_v.begin() + i, static_cast<size_t>(count), v);
    }
    void InsertAt(int i, const CArray* other)
    {
        if (i < 0 || !other)
            throw std::out_of_range("CArray::InsertAt");
        if (i > GetSize())
            m_v.resize(static_cast<size_t>(i));
        m_v.insert(m_v.begin() + i, other->m_v.begin(), other->m_v.end());
    }
    void RemoveAt(int i, int count = 1)
    {
        // The whole range is checked before anything is erased, so a range running past the end
        // throws and removes nothing.
        if (i < 0 || count < 0 || i + count > GetSize())
            throw std::out_of_range("CArray::RemoveAt");
        m_v.erase(m_v.begin() + i, m_v.begin() + i + count);
    }

    typename std::vector<T>::iterator begin() { return m_v.begin(); }
    typename std::vector<T>::iterator end() { return m_v.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_v.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_v.end(); }
    std::vector<T>& Std() { return m_v; }
    const std::vector<T>& Std() const { return m_v; }

    friend bool operator==(const CArray& a, const CArray& b) { return a.m_v == b.m_v; }

private:
    static size_t Index(int i)
    {
        if (i < 0)
            throw std::out_of_range("CArray index");
        return static_cast<size_t>(i);
    }
    std::vector<T> m_v;
};

using CStringArray = CArray<CString, const CString&>;

// A list of texts in order; the lists of drop-down cells.
class CStringList : public CStringArray {
public:
    void AddTail(const CString& text) { Add(text); }
};
using CByteArray = CArray<BYTE, BYTE>;
using CWordArray = CArray<WORD, WORD>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CPtrArray = CArray<void*, void*>;

// An opaque place in an iteration over a collection; NULL ends it.
struct CPositionTag;
using POSITION = CPositionTag*;

// Text to text map. Iteration visits the entries in the order they were
// first set, so what is written from a map comes out in a stable order.
class CMapStringToString {
public:
    explicit CMapStringToString(int /*blockSize*/ = 10) { }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_entries.empty(); }

    BOOL Lookup(const char* key, CString& value) const
    {
        const CString* found = PLookup(key);
        if (!found)
            return FALSE;
        value = *found;
        return TRUE;
    }
    // A null key is looked up as the empty text. The pointer leads into the entry vector, so
    // adding or removing entries can invalidate it.
    const CString* PLookup(const char* key) const
    {
        auto it = m_index.find(key ? key : "");
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    void SetAt(const char* key, const char* value) { (*this)[key] = value; }
    CString& operator[](const char* key)
    {
        std::string k = key ? key : "";
        auto it = m_index.find(k);
        if (it != m_index.end())
            return m_entries[it->second].second;
        // The size before the append is the new entry's position, so the index must be filled
        // first. Setting an existing key returns above and keeps its place in the order.
        m_index.emplace(k, m_entries.size());
        m_entries.emplace_back(CString(k), CString());
        return m_entries.back().second;
    }
    BOOL RemoveKey(const char* key)
    {
        auto it = m_index.find(key ? key : "");
        if (it == m_index.end())
            return FALSE;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(it->second));
        // Erasing moves later entries down one place, so their stored positions would be wrong:
        // removing the first of three turns 1 and 2 into 0 and 1. The rebuild makes each removal
        // linear in the map's size, and positions held by a running iteration shift too.
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.emplace(m_entries[i].first.Std(), i);
        return TRUE;
    }
    void RemoveAll()
    {
        m_entries.clear();
        m_index.clear();
    }

    POSITION GetStartPosition() const { return m_entries.empty() ? nullptr : ToPosition(0); }
    // Gives the entry at pos and moves pos to the next one (NULL after the last).
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const
    {
        // A null position becomes the largest size_t, so the bounds check below throws for it as
        // well.
        size_t i = FromPosition(pos);
        if (i >= m_entries.size())
            throw std::out_of_range("CMapStringToString position");
        key = m_entries[i].first;
        value = m_entries[i].second;
        pos = i + 1 < m_entries.size() ? ToPosition(i + 1) : nullptr;
    }

private:
    // The index is stored plus one, because entry 0 would otherwise equal the null that ends an
    // iteration.
    static POSITION ToPosition(size_t i) { return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(i + 1)); }
    static size_t FromPosition(POSITION pos)
    {
        return pos ? static_cast<size_t>(reinterpret_cast<std::uintptr_t>(pos)) - 1 : static_cast<size_t>(-1);
    }

    std::vector<std::pair<CString, CString>> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};
