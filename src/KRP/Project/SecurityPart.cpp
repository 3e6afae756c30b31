/*
 * Computes a digest text over a project's files, and writes and reads the XML part that stores
 * such a text. CalcAuthString only returns its result, and SaveSecur writes m_DigestText as it
 * stands, so that member must be set before the save. GetAuthString hands back the stored text
 * without comparing it; the caller does that.
 */
#include <cstring>

#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KREditor/Md5/Md5.h"
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_Security";

} // namespace

// Stored projects hold texts made from the chained digests (Md5.h).
CString CProjectRecords::CalcAuthString(const CString& projectFile, const CString& dataFolder)
{
    KR_TRACE(kTag);
    namespace parts = kr::parts;
    const CString taskFile = kr::JoinPath(dataFolder, parts::FileName(parts::Task));
    return MD5FileChainText(parts::IntegrityFiles(projectFile, dataFolder, taskFile), parts::kDigestsInText);
}

int CProjectRecords::SaveSecur(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CXmlWriter xml(packed);
    // The first failing step skips the rest, yet Finish still runs. ProjPullNot goes beside
    // Security, not inside it, because GetAuthString looks for it at that level.
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", CString("0001")) && Open(xml, "Security") &&
        Add(xml, "ProjVerify", m_DigestText) && Close(xml) && Add(xml, "ProjPullNot", m_ProjPullNot) && Close(xml);
    return Finish(xml, ok);
}

CString CProjectRecords::GetAuthString(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CString result;
    // Reading fills copies, and the members change only in commit. A file without ProjPullNot
    // keeps the current value.
    int pullNot = m_ProjPullNot;
    std::map<CString, CString> passwords = m_PasswordMap;
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("Security")) {
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("ProjVerify"))
                        result = Text(xml);
                });
            } else if (xml.TagEuqal("SecurityProg")) {
                CString program;
                int secu[4] = {};
                ForEachChild(xml, [&] {
                    static constexpr const char* kSecu[4] = {"SECU0", "SECU1", "SECU2", "SECU3"};
                    if (xml.TagEuqal("Prog"))
                        program = Text(xml);
                    for (int i = 0; i < 4; ++i)
                        if (xml.TagEuqal(kSecu[i]))
                            secu[i] = Int(xml);
                });
                // Each number gives four characters, lowest byte first: 0x34333231 becomes "1234".
                // The 17th byte stays zero to end the text; an earlier zero byte cuts it short.
                char bytes[17] = {};
                for (int i = 0; i < 4; ++i)
                    for (int b = 0; b < 4; ++b)
                        bytes[4 * i + b] = static_cast<char>((static_cast<unsigned>(secu[i]) >> (8 * b)) & 0xFF);
                // A program already in the map keeps its entry, since emplace does not overwrite.
                passwords.emplace(program, CString(bytes));
            } else if (xml.TagEuqal("ProjPullNot")) {
                pullNot = Int(xml);
            }
        });
        return true;
    };
    const auto commit = [&] {
        m_ProjPullNot = pullNot;
        m_PasswordMap = std::move(passwords);
    };
    // An empty result means either a failed read or a file without ProjVerify.
    if (!ReadPart(path, 1, "KRP", read, commit, kNothing))
        return CString();
    return result;
}
