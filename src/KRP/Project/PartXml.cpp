/*
 * Turns the results of the XML reader and writer into the plain answers that the part code chains
 * together. On the way in, LoadPart sorts a load into loaded, missing or damaged, and OpenPart
 * shows a message for the damaged case only. On the way out, Open, Add and Close pass a failure up
 * as false, and Finish saves only when none occurred.
 */
#include "PartXml.h"
#include "ProjectResource.h"

#include <cstdio>

#include "Common.h"
#include "FileSystem.h"
#include "Logger.h"
#include "MessageBox.h"

namespace kr::part {

LoadResult LoadPart(CXmlReader& xml, const CString& path, int packed)
{
    if (xml.Load(path, nullptr, packed))
        return LoadResult::Loaded;
    // The reader puts an interrupted save's ".bak" in place itself, so a
    // file that is still not there was never written.
    if (!kr::PathExists(path))
        return LoadResult::Missing;
    return LoadResult::Damaged;
}

bool OpenPart(CXmlReader& xml, const CString& path, int packed)
{
    LoadResult loaded = LoadPart(xml, path, packed);
    if (loaded == LoadResult::Damaged)
        ReportDamagedPart(path);
    return loaded == LoadResult::Loaded;
}

bool ReadFailed(CXmlReader& xml) { return xml.GetLastError() != 0; }

void ReportDamagedPart(const CString& path)
{
    KR_LOG_INFO("KRP_PartXml", "damaged part file " << path.GetString());
    kr::MessageBoxRequest request;
    request.stringId = IDS_PART_DAMAGED;
    request.text = LoadResString(IDS_PART_DAMAGED);
    request.text.Replace("%s", ExtractFileName(path));
    request.caption = kr::GetAppName();
    request.type = MB_OK | MB_ICONERROR;
    kr::GetMessageBoxService()->Show(request);
}

void ReadInt64(CXmlReader& xml, LONGLONG& value)
{
    long long v = 0;
    // An empty or non-numeric text converts nothing, so the result is not 1 and value stays
    // untouched.
    if (std::sscanf(xml.GetDataTxt(), "%lld", &v) == 1)
        value = v;
}

bool Add(CXmlWriter& xml, const char* name, const CString& text) { return xml.AddElem(name, text) != 0; }

bool Add(CXmlWriter& xml, const char* name, int value) { return xml.AddElem(name, value) != 0; }

bool AddInt64(CXmlWriter& xml, const char* name, LONGLONG value)
{
    CString text;
    text.Format("%lld", value);
    return xml.AddElem(name, text) != 0;
}

// The element has to exist before it can be entered. Each successful Open needs its own Close, or
// the elements that follow land inside it.
bool Open(CXmlWriter& xml, const char* name) { return xml.AddElem(name, "") != 0 && xml.IntoElem() != 0; }

bool Close(CXmlWriter& xml) { return xml.OntoElem() != 0; }

int Finish(CXmlWriter& xml, bool ok)
{
    if (!ok || xml.GetLastError())
        return 0; // the writer drops its ".bak" when it goes
    return xml.Save(0) ? 1 : 0;
}

} // namespace kr::part
