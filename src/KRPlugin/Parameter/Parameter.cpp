/*
 * Loads and saves a program's parameter block, its option file and its FUNC settings, and answers
 * the conversion options. The option file names the FUNC settings file: LoadOptionFile reads the
 * name and passes the path to LoadFuncSettings, and SaveOptionFile writes both files.
 * InitFuncSettings gives the coupler's list a blank entry for each line, which the loaded lines
 * then fill. Each save writes to the name that MakeTempFileName gives and then reports the final
 * path to the document with AddTempFile. The options come from the registry, or from a flag on the
 * document.
 */
#include "KRPlugin/Parameter/Parameter.h"

#include <algorithm>
#include <vector>

#include "Archive.h"
#include "Common.h"
#include "FileSystem.h"
#include "Gbk.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/EditorObject.h"
#include "KRPlugin/Settings/SettingsSupport.h"
#include "Logger.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "ParameterTextIds.h"
#include "Registry.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "PLI_Parameter";
constexpr BYTE kDefaultParameters[kr::plugin::kParameterBytes] = {0x0A, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr const char* kOptionMagic = "LOP";
constexpr int kOptionNumber = 2;
constexpr DWORD kOptionBit = 0x8;
// A FUNC settings line, its CR LF included, fits the reader's line buffer.
constexpr int kMaxFuncLine = 255;

// The cast is not checked, so doc must really be a CKRMXDoc.
CKRMXDoc* AsProgram(CDocument* doc) { return static_cast<CKRMXDoc*>(doc); }

CArray<tagFuncInfo>* FuncList(CKRMXDoc* doc)
{
    CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
    return coupler ? &coupler->GetFuncInfoList() : nullptr;
}

// The folder of a path with its separator, and the file name without
// folder and extension.
void SplitOptionPath(const CString& path, CString& folder, CString& base)
{
    CString name;
    SplitPath(path, folder, name);
    int dot = name.ReverseFind('.');
    base = dot < 0 ? name : name.Left(dot);
}

// The file name part of a name stored in a file, whatever folder or drive it
// names: no separator, no drive, not "." or "..". Empty when nothing is left.
CString SafeFileName(const CString& stored)
{
    CString name = stored;
    // Cuts after the last separator of either kind, then drops a drive: ..\x\a.dfc and D:a.dfc
    // both give a.dfc.
    int cut = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    name = name.Mid(cut + 1);
    if (name.GetLength() >= 2 && name[1] == ':')
        name = name.Mid(2);
    if (name == "." || name == "..")
        name.Empty();
    return name;
}

void WriteBlock(const CString& path, const CByteArray& block)
{
    CFile file(MakeTempFileName(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    if (block.GetSize() > 0)
        ar.Write(block.GetData(), static_cast<UINT>(block.GetSize()));
    // The archive buffers its output, so it is closed before the file.
    ar.Close();
    file.Close();
}

BOOL OptionBit(const char* value)
{
    // The guard has to be in place while both strings load, as they belong to this module. Only
    // one bit of the value counts: 9 gives TRUE, 7 gives FALSE.
    kr::CResourceModuleGuard guard(kr::ModuleName());
    CString key = LoadResString(kr::param::IDS_REGISTRY_KEY) + LoadResString(kr::param::IDS_DEFAULT_PROGRAM);
    return (ReadRegDword(HKEY_CURRENT_USER, key, value) & kOptionBit) ? TRUE : FALSE;
}

CString FuncLine(const tagFuncInfo& entry)
{
    // The comma, the two quotes and CR LF take five bytes of the line; name
    // and comment share the rest, the name first.
    constexpr int room = kMaxFuncLine - 5;
    // With a room of 250, a name of 20 bytes leaves 230 for the comment, and a name of 250 leaves
    // none.
    CString name = kr::plugin::LimitGbkBytes(entry.Name, room);
    CString comment = kr::plugin::LimitGbkBytes(entry.Comment, room - name.GetLength());
    CString line;
    line.Format("%s,\"%s\"\r\n", name.GetString(), comment.GetString());
    return line;
}

} // namespace

namespace kr::plugin {

int InitFuncSettings(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    CArray<tagFuncInfo>* list = FuncList(doc);
    if (!list)
        return 0;
    list->RemoveAll();
    for (int i = 0; i < kFuncLines; ++i) {
        tagFuncInfo entry;
        entry.Number = i;
        list->Add(entry);
    }
    return 0;
}

int LoadFuncSettings(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -1;
    // Resets before the file is opened, so a file that cannot be read leaves blank entries, not
    // the old ones.
    InitFuncSettings(doc);
    if (!kr::IsReadWritable(path))
        doc->m_ReadOnly = 1;
    std::vector<CString> lines;
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CString line;
        while (static_cast<int>(lines.size()) < kFuncLines && ar.ReadString(line))
            lines.push_back(line);
    } catch (const CException&) {
        return -1;
    }
    CArray<tagFuncInfo>* list = FuncList(doc);
    if (!list)
        return 0;
    for (int i = 0; i < static_cast<int>(lines.size()) && i < list->GetSize(); ++i) {
        // Each line is read as one record, however long it is.
        CMemFile record;
        // Cut to 254 bytes, so that the record with its line feed stays within 255. Since each
        // record has its own memory file, a quote left open cannot run on into the next line.
        CString text = kr::plugin::LimitGbkBytes(lines[static_cast<size_t>(i)], kMaxFuncLine - 1) + "\n";
        record.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        record.SeekToBegin();
        CArchive ar(&record, CArchive::load);
        CStringArray fields;
        ReadCsvRecord(fields, ar);
        if (fields.GetSize() >= 1)
            (*list)[i].Name = fields[0];
        if (fields.GetSize() >= 2)
            (*list)[i].Comment = fields[1];
    }
    return 0;
}

int SaveFuncSettings(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -10;
    CArray<tagFuncInfo>* list = FuncList(doc);
    CFile file(MakeTempFileName(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    // Writes kFuncLines lines whatever the list holds; a missing entry becomes an empty name and
    // an empty comment, so line i always belongs to entry i.
    for (int i = 0; i < kFuncLines; ++i) {
        tagFuncInfo entry;
        if (list && i < list->GetSize())
            entry = (*list)[i];
        ar.WriteString(FuncLine(entry));
    }
    ar.Close();
    file.Close();
    doc->AddTempFile(path);
    return 0;
}

} // namespace kr::plugin

// Fills the document's block from the file, or with the defaults when the file is missing, has
// another length or reads short. All of these return 0, so the result does not tell which was
// used.
KRPLUGIN_API int LoadParameterFile(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -10;
    CParameter& block = doc->m_Parameter;
    block.RemoveAll();
    auto useDefaults = [&block] {
        block.RemoveAll();
        for (BYTE b : kDefaultParameters)
            block.Add(b);
        return 0;
    };
    if (!kr::IsFile(path))
        return useDefaults();
    if (!kr::IsReadWritable(path))
        doc->m_ReadOnly = 1;
    CFile file(path, CFile::modeRead);
    if (file.GetLength() != static_cast<ULONGLONG>(kr::plugin::kParameterBytes))
        return useDefaults();
    CArchive ar(&file, CArchive::load);
    BYTE bytes[kr::plugin::kParameterBytes];
    if (ar.Read(bytes, sizeof bytes) != sizeof bytes)
        return useDefaults();
    for (BYTE b : bytes)
        block.Add(b);
    return 0;
}

KRPLUGIN_API int SaveParameterFile(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -10;
    WriteBlock(path, doc->m_Parameter);
    doc->AddTempFile(path);
    return 0;
}

// The FUNC settings file named inside an option file is only ever read from
// the option file's own folder: the name it stores cannot lead elsewhere.
KRPLUGIN_API int LoadOptionFile(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -10;
    if (path.IsEmpty())
        return kr::plugin::InitFuncSettings(doc);
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // The fields have to be read in the order SaveOptionFile writes them: version, mark, model,
    // number, then the two names. A wrong mark returns before the FUNC list is touched.
    int version;
    CString magic;
    ar >> version >> magic;
    if (magic != kOptionMagic)
        return -1;
    CString model;
    int number;
    ar >> model >> number;
    if (version < kr::plugin::kOptionVersion)
        return kr::plugin::InitFuncSettings(doc);
    CString monitorName, funcName;
    ar >> monitorName >> funcName;
    CString folder, base;
    SplitOptionPath(path, folder, base);
    CString name = SafeFileName(funcName);
    CString funcPath = folder + name;
    // An empty name would leave just the folder, so it is tested before the path.
    if (!name.IsEmpty() && kr::IsFile(funcPath))
        return kr::plugin::LoadFuncSettings(doc, funcPath);
    {
        // Losing the FUNC file is reported but not fatal: the list is reset to blank entries and
        // the load returns 0.
        kr::CResourceModuleGuard guard(kr::ModuleName());
        AfxMessageBox(kr::param::IDS_FUNC_FILE_FAILED, MB_ICONERROR);
    }
    return kr::plugin::InitFuncSettings(doc);
}

KRPLUGIN_API int SaveOptionFile(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    if (!doc)
        return -10;
    CString folder, base;
    SplitOptionPath(path, folder, base);
    CEditorObject* coupler = AsEditorObject(doc->GetCoupler());
    {
        CFile file(MakeTempFileName(path), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << kr::plugin::kOptionVersion << CString(kOptionMagic);
        ar << (coupler ? coupler->GetPLCName() : CString()) << kOptionNumber;
        ar << (base + ".mon") << (base + ".dfc");
        ar.Close();
        file.Close();
    }
    // The name has to match the one stored above, because LoadOptionFile looks for it in this same
    // folder. For prog.opt that is prog.dfc.
    kr::plugin::SaveFuncSettings(doc, folder + base + ".dfc");
    doc->AddTempFile(path);
    return 0;
}

KRPLUGIN_API BOOL QuerySavingAfterConversion()
{
    KR_TRACE(kTag);
    return OptionBit("Conversion");
}

KRPLUGIN_API BOOL QueryEditAllLdrConv()
{
    KR_TRACE(kTag);
    return OptionBit("AllLdrOptParameter");
}

KRPLUGIN_API BOOL QueryDownloadingAfterConversion(CDocument* doc)
{
    // Without a document the answer is FALSE, and the two setters below do nothing.
    return doc ? AsProgram(doc)->m_DownloadAfterConversion : FALSE;
}

KRPLUGIN_API void ResetDownloadingAfterConversion(CDocument* doc)
{
    if (doc)
        AsProgram(doc)->m_DownloadAfterConversion = 0;
}

KRPLUGIN_API void SetDownloadingAfterConversion(CDocument* doc)
{
    if (doc)
        AsProgram(doc)->m_DownloadAfterConversion = 1;
}

KRPLUGIN_CPP_API int ImportFuncSettings(CKRMXDoc* doc, CString path)
{
    KR_TRACE(kTag);
    // Tested here because LoadFuncSettings clears the list before it opens the file; a wrong path
    // thus leaves the current names alone.
    if (!doc || path.IsEmpty() || !kr::IsFile(path))
        return -1;
    return kr::plugin::LoadFuncSettings(doc, path);
}
