#pragma once
#include <utility>

#include "CString.h"
#include "KREditor/Xml/XmlReader.h"
#include "KREditor/Xml/XmlWriter.h"

// Helpers shared by the readers and writers of the project's XML parts.
namespace kr::part {

enum class LoadResult {
    Loaded,
    Missing,
    Damaged
};

// Loads a part file. A file that is not there is Missing; one that is there
// but cannot be loaded is Damaged.
LoadResult LoadPart(CXmlReader& xml, const CString& path, int packed);

// Loads a part file for reading; a damaged one is reported to the engineer.
// False when there is nothing to read.
bool OpenPart(CXmlReader& xml, const CString& path, int packed);

// True when the reader met malformed input since it was loaded.
bool ReadFailed(CXmlReader& xml);

// Tells the engineer that a part file could not be read and was left out.
void ReportDamagedPart(const CString& path);

// Nothing to commit or to put back.
constexpr auto kNothing = [] {};

// The reading every part file shares. Nothing to read (no file, or a
// damaged one, which was reported): 0. A root other than the part's holds
// nothing of it: 1, nothing read. Otherwise read(xml) reads the file, into
// copies of the records or into the records themselves, and answers whether
// what it read may stand. When it may not, or the reader met malformed
// input, restore() puts back what was read in place, the file is reported
// and the answer is 0; else commit() puts the copies in place: 1.
template <typename Read, typename Commit, typename Restore>
int ReadPart(const CString& path, int packed, const char* root, Read&& read, Commit&& commit, Restore&& restore)
{
    CXmlReader xml;
    if (!OpenPart(xml, path, packed))
        return 0;
    if (!xml.TagEuqal(root))
        return 1;
    const bool accepted = read(xml);
    if (!accepted || ReadFailed(xml)) {
        restore();
        ReportDamagedPart(path);
        return 0;
    }
    commit();
    return 1;
}

// Visits the children of the current element. The loop always runs to the
// element's end, so that the caller's own loop can go on with the next
// sibling afterwards; fn may read and descend into the child it is given.
template <typename F> void ForEachChild(CXmlReader& xml, F&& fn)
{
    if (!xml.IntoElem())
        return;
    while (xml.NextElem())
        fn();
    xml.OntoElem();
}

inline CString Text(CXmlReader& xml) { return CString(xml.GetDataTxt()); }
inline int Int(CXmlReader& xml) { return xml.GetDataInt(); }
// A signed 64-bit decimal; a text that is not one leaves the value as it was.
void ReadInt64(CXmlReader& xml, LONGLONG& value);

// Writes one element and answers whether the writer still stands.
bool Add(CXmlWriter& xml, const char* name, const CString& text);
bool Add(CXmlWriter& xml, const char* name, int value);
bool AddInt64(CXmlWriter& xml, const char* name, LONGLONG value);
// Adds a container element and enters it.
bool Open(CXmlWriter& xml, const char* name);
bool Close(CXmlWriter& xml);

// Saves the document when every write went through; 1 saved, 0 not (the
// previous file then stays as it was).
int Finish(CXmlWriter& xml, bool ok);

} // namespace kr::part
