// Variable files: one ".vri" file per set of project variables, read into the
// application's variable table and written back from it.
#include "Common.h"
#include "FileSystem.h"
#include "Gbk.h"
#include "Interface/KRMXApp.h"
#include "Logger.h"
#include "PartXml.h"
#include "ProjectResource.h"
#include "Resources.h"
#include "VariableRows.h"

namespace {

constexpr const char* kTag = "KRP_VariFiles";
constexpr const char* kExtension = ".vri";

struct VariField {
    const char* tag;
    CString tagVariInfo::*field;
};
constexpr VariField kFields[] = {
    {"VariCLASS", &tagVariInfo::VariCLASS}, {"VariLNAME", &tagVariInfo::VariLNAME},
    {"VariDATA", &tagVariInfo::VariDATA},   {"VariCONST", &tagVariInfo::VariCONST},
    {"VariOM", &tagVariInfo::VariOM},       {"VariCOMM", &tagVariInfo::VariCOMM},
};

// The files hold UTF-8; the table holds the texts in GBK like every text. A
// text that does not convert makes the file damaged: read on, it would come
// back with '?' in it.
CString ReadText(CXmlReader& xml, bool& damaged)
{
    std::string text;
    if (!kr::Utf8ToGbkExact(xml.GetDataTxt(), text))
        damaged = true;
    return CString(text);
}

// A title names a file in the folder: it must not lead out of it.
bool IsSafeTitle(const CString& title)
{
    return !title.IsEmpty() && title != "." && title != ".." && title.Find('/') < 0 && title.Find('\\') < 0;
}

// The variables of one file; false when the file cannot be read or is no
// variable file.
bool ReadVariFile(const CString& path, std::map<int, tagVariInfo>& variables)
{
    using namespace kr::part;

    CXmlReader xml;
    if (!xml.Load(path, nullptr, 0))
        return false;
    if (!xml.TagEuqal("Memo")) {
        xml.Close();
        return false;
    }
    // A variable without its number writes into the one read last.
    int number = 0;
    bool badText = false;
    ForEachChild(xml, [&] {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("VariNO")) {
                number = Int(xml);
                return;
            }
            for (const VariField& f : kFields) {
                if (xml.TagEuqal(f.tag)) {
                    variables[number].*f.field = ReadText(xml, badText);
                    return;
                }
            }
        });
    });
    const bool damaged = ReadFailed(xml) || badText;
    xml.Close();
    return !damaged;
}

bool WriteVariFile(const CString& path, const std::map<int, tagVariInfo>& variables)
{
    using namespace kr::part;

    CXmlWriter xml(0);
    if (!xml.Open(path))
        return false;
    bool ok = Open(xml, "Memo");
    for (const auto& [number, v] : variables) {
        if (!ok)
            break;
        // The save has pointed out the rows it leaves out.
        if (!IsCompleteVariable(v))
            continue;
        ok = Open(xml, "Variable") && Add(xml, "VariNO", number);
        for (const VariField& f : kFields)
            ok = ok && Add(xml, f.tag, v.*f.field);
        ok = ok && Close(xml);
    }
    ok = ok && Close(xml);
    return Finish(xml, ok) == 1;
}

} // namespace

unsigned CKRMXApp::IniVariInfo(CString folder)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // The files are looked up in the folder itself, whether or not its name
    // ends with a separator.
    std::vector<kr::DirEntry> entries = kr::ListDirectory(folder, CString("*") + kExtension);
    CString defaultName = LoadResString(IDS_DEFAULT_VARI_FILE);
    if (defaultName.Find('%') >= 0)
        defaultName = defaultName.Left(defaultName.Find('%'));
    unsigned count = 0;
    for (const kr::DirEntry& entry : entries) {
        if (entry.isDirectory)
            continue;
        if (!defaultName.IsEmpty() && entry.name.Left(defaultName.GetLength()) == defaultName)
            ++count;
        std::map<int, tagVariInfo> variables;
        if (!ReadVariFile(kr::JoinPath(folder, entry.name), variables)) {
            // The table is left out of the project, so the engineer is told
            // which one before a save writes the project without it.
            ReportDamagedPart(kr::JoinPath(folder, entry.name));
            continue;
        }
        const int dot = entry.name.ReverseFind('.');
        const CString title = dot >= 0 ? entry.name.Left(dot) : entry.name;
        // A title read before keeps its variables.
        m_VariInfo.emplace(title, std::move(variables));
    }
    return count;
}

int CKRMXApp::SaveVariXmlFile(CString folder, const VariInfoMap& instead)
{
    KR_TRACE(kTag);
    int allWritten = 1;
    for (const auto& [title, current] : m_VariInfo) {
        if (!IsSafeTitle(title)) {
            KR_LOG_INFO(kTag, "variable file title refused: " << title.GetString());
            allWritten = 0;
            continue;
        }
        const auto other = instead.find(title);
        const std::map<int, tagVariInfo>& variables = other != instead.end() ? other->second : current;
        if (!WriteVariFile(kr::JoinPath(folder, title + kExtension), variables)) {
            KR_LOG_INFO(kTag, "variable file not written: " << title.GetString());
            allWritten = 0;
        }
    }
    return allWritten;
}
