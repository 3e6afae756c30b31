#pragma once
#include <cstring>
#include <memory>

#include "Collections.h"
#include "KREditor/LinkMessage/Document.h"

// Small typed access to message documents: for the editor's own requests,
// the plug-in's link and its peer, the controller simulator.
namespace kr {

struct DocFree {
    void operator()(document* doc) const { docFree(doc); }
};
using DocPtr = std::unique_ptr<document, DocFree>;

inline bool DocGetU32(const document* doc, const char* name, DWORD& value)
{
    const void* p = docGetField(doc, name);
    if (!p)
        return false;
    std::memcpy(&value, p, 4);
    return true;
}

inline bool DocSetU32(document* doc, const char* name, DWORD value) { return docSetField(doc, name, &value, 4) == 1; }

// Items of a 32-bit array field; at most cap of them are taken.
inline std::vector<DWORD> DocGetU32Array(const document* doc, const char* name, size_t cap = DOC_MAX_ITEMS)
{
    std::vector<DWORD> items;
    const void* p = docGetField(doc, name);
    int count = docGetFieldCount(doc, name);
    if (!p || count <= 0)
        return items;
    items.resize(std::min(static_cast<size_t>(count), cap));
    std::memcpy(items.data(), p, items.size() * 4);
    return items;
}

inline bool DocSetU32Array(document* doc, const char* name, const std::vector<DWORD>& items)
{
    return docSetField(doc, name, items.data(), static_cast<uint32_t>(items.size() * 4)) == 1;
}

inline bool DocEncode(const document* doc, CByteArray& out)
{
    uint32_t length = 0;
    unsigned char* buffer = docEncode(doc, &length);
    if (!buffer)
        return false;
    out.RemoveAll();
    out.Std().assign(buffer, buffer + length);
    docFreeBuffer(buffer);
    return true;
}

inline DocPtr DocDecode(const CByteArray& bytes)
{
    if (bytes.IsEmpty())
        return nullptr;
    return DocPtr(docDecode(bytes.GetData(), static_cast<uint32_t>(bytes.GetSize())));
}

} // namespace kr
