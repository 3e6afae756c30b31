// What the simulated controller learns from the files of a download: its
// programs with their tasks and checksums, the project identity and the
// layout of its device areas.
#include <cstring>
#include <functional>

#include "CString.h"
#include "FileSystem.h"
#include "KREditor/Xml/XmlReader.h"
#include "SimInternal.h"

namespace krsim {

namespace {

// ParamOmTopInfo and ParamOmNumInfo entries of each area.
const std::vector<AreaDef> kAreas = {
    {"X", 0, 0, AreaKind::Bit, false},        {"Y", 1, 1, AreaKind::Bit, false},
    {"M", 2, 2, AreaKind::Bit, false},        {"B", 3, 3, AreaKind::Bit, false},
    {"SB", 4, 4, AreaKind::Bit, false},       {"F", 5, 5, AreaKind::Bit, false},
    {"S", 6, 6, AreaKind::Bit, false},        {"L", 7, 7, AreaKind::Bit, false},
    {"SM", 8, 8, AreaKind::Bit, true},        {"TS", 21, 9, AreaKind::Bit, false},
    {"TC", 20, 9, AreaKind::Bit, false},      {"TV", 22, 9, AreaKind::Word, false},
    {"TP", 23, 9, AreaKind::Word, false},     {"STS", 25, 10, AreaKind::Bit, false},
    {"STC", 24, 10, AreaKind::Bit, false},    {"STV", 26, 10, AreaKind::Word, false},
    {"STP", 27, 10, AreaKind::Word, false},   {"CS", 29, 11, AreaKind::Bit, false},
    {"CC", 28, 11, AreaKind::Bit, false},     {"CV", 30, 11, AreaKind::Word, false},
    {"CP", 31, 11, AreaKind::Word, false},    {"LCS", 33, 12, AreaKind::Bit, false},
    {"LCC", 32, 12, AreaKind::Bit, false},    {"LCV", 34, 12, AreaKind::Double, false},
    {"LCP", 35, 12, AreaKind::Double, false}, {"D", 13, 13, AreaKind::Word, false},
    {"SD", 14, 14, AreaKind::Word, true},     {"R", 15, 15, AreaKind::Word, false},
    {"W", 16, 16, AreaKind::Word, false},     {"SW", 17, 17, AreaKind::Word, false},
    {"Z", 18, 18, AreaKind::Word, false},     {"LZ", 19, 19, AreaKind::Double, false},
};

// "ParamTopOm" tags and the entries they hold.
const std::pair<const char*, int> kTopTags[] = {
    {"om_top_X", 0},    {"om_top_Y", 1},    {"om_top_M", 2},    {"om_top_B", 3},    {"om_top_SB", 4},
    {"om_top_F", 5},    {"om_top_S", 6},    {"om_top_L", 7},    {"om_top_TS", 21},  {"om_top_TC", 20},
    {"om_top_TV", 22},  {"om_top_TP", 23},  {"om_top_STS", 25}, {"om_top_STC", 24}, {"om_top_STV", 26},
    {"om_top_STP", 27}, {"om_top_CS", 29},  {"om_top_CC", 28},  {"om_top_CV", 30},  {"om_top_CP", 31},
    {"om_top_LCS", 33}, {"om_top_LCC", 32}, {"om_top_LCV", 34}, {"om_top_LCP", 35}, {"om_top_D", 13},
    {"om_top_Z", 18},   {"om_top_LZ", 19},  {"om_top_R", 15},   {"om_top_W", 16},   {"om_top_SW", 17},
    {"om_top_SM", 8},   {"om_top_SD", 14},  {"om_top_I", 41},
};

// The position of a tag is the entry of Num it fills, which is also the Num value the areas table
// uses, so the order must stay as it is. OmNumT, for example, stands at position 9, the count that
// TS, TC, TV and TP share.
const char* const kNumTags[20] = {"OmNumX",  "OmNumY",  "OmNumM", "OmNumB",  "OmNumSB", "OmNumF",  "OmNumS",
                                  "OmNumL",  "OmNumSM", "OmNumT", "OmNumST", "OmNumC",  "OmNumLC", "OmNumD",
                                  "OmNumSD", "OmNumR",  "OmNumW", "OmNumSW", "OmNumZ",  "OmNumLZ"};
// Same order as the device groups in ClearDevices, which picks LockStart and LockNum by position.
// One entry covers every sub-device of a timer or counter: T, at position 4, serves TS, TC, TV and
// TP.
const char* const kLockNames[9] = {"M", "B", "F", "S", "T", "ST", "C", "LC", "D"};

// The position of a tag is its index in SimProgram::Task, so this list and the field order noted
// there must change together.
const char* const kTaskTags[10] = {"ExecuteOrder", "Priority",     "ProgType", "CycTime",     "ProgDataID",
                                   "PreDelayTime", "AftDelayTime", "InterNum", "ExecuteMode", "EventType"};

// The reader is one shared cursor. Calls nest because each steps back out before it returns, so a
// visit that goes deeper leaves the cursor where the outer loop can go on to the next sibling.
void EachChild(CXmlReader& xml, const std::function<void()>& visit)
{
    // Nothing was entered here, so there must be no step out either; an extra one would throw the
    // caller's loop off its level.
    if (!xml.IntoElem())
        return;
    while (xml.NextElem())
        visit();
    xml.OntoElem();
}

// A packed XML file of the download, read through a private copy on disk.
class CFileReader {
public:
    // Writes the bytes to a folder of its own, closes the file and only then loads it. A failure
    // at any step leaves m_loaded false, so the constructor does not report it; callers see it as
    // a null Reader().
    explicit CFileReader(const std::vector<BYTE>& bytes)
    {
        CString folder = kr::CreateUniqueFolder(kr::GetTempFolder(), "krsim");
        if (folder.IsEmpty())
            return;
        m_folder = folder;
        // Both members are set before the file is opened, so the destructor also cleans up after
        // an open or write that failed.
        m_path = kr::JoinPath(folder, "part.xml");
        FILE* f = std::fopen(kr::ToOsPath(m_path).c_str(), "wb");
        if (!f)
            return;
        // An empty buffer counts as written without calling fwrite, as its data pointer may be
        // null.
        bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // The close comes first in the condition so that it also happens after a short write. It
        // flushes buffered bytes and can fail itself, and the load needs the complete file on
        // disk.
        if (std::fclose(f) == 0 && written)
            m_loaded = m_xml.Load(m_path.GetString(), "KRP", 1) != 0;
    }
    ~CFileReader()
    {
        // The order matters: the reader lets go of the file before it is removed, and the folder
        // has to be empty before it can go.
        m_xml.Close();
        if (!m_path.IsEmpty())
            kr::RemoveFile(m_path);
        if (!m_folder.IsEmpty())
            kr::RemoveEmptyDirectory(m_folder);
    }
    // The pointer refers to a member, so it must not outlive this object.
    CXmlReader* Reader() { return m_loaded ? &m_xml : nullptr; }

private:
    CXmlReader m_xml;
    CString m_folder;
    CString m_path;
    bool m_loaded = false;
};

// The result points into the map and holds only while that entry stays in place; null means the
// file was not downloaded.
const std::vector<BYTE>* Find(const std::map<std::string, std::vector<BYTE>>& files, const std::string& name)
{
    auto found = files.find(name);
    return found == files.end() ? nullptr : &found->second;
}

// Table-driven CRC with the reflected CRC-32 polynomial, but the register starts with the byte
// count and is not inverted at the end. A stock CRC-32 routine therefore gives other values. No
// bytes give 0.
DWORD Crc(const std::vector<BYTE>& bytes)
{
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    DWORD reg = static_cast<DWORD>(bytes.size());
    for (BYTE b : bytes)
        reg = table[(reg ^ b) & 0xFF] ^ (reg >> 8);
    return reg;
}

// Only entries whose tags occur are overwritten, so whatever the file leaves out keeps the value
// the layout came with. The order of the sections does not matter, because the derived counts are
// filled in after the whole walk.
void ReadLayout(CXmlReader& xml, SimAreas& layout)
{
    EachChild(xml, [&] {
        if (!xml.TagEuqal("Memory"))
            return;
        EachChild(xml, [&] {
            if (xml.TagEuqal("ParamOmRange")) {
                EachChild(xml, [&] {
                    for (int i = 0; i < 20; ++i)
                        if (xml.TagEuqal(kNumTags[i]))
                            layout.Num[static_cast<size_t>(i)] = static_cast<DWORD>(xml.GetDataInt());
                    if (xml.TagEuqal("OmNumI"))
                        layout.Num[37] = static_cast<DWORD>(xml.GetDataInt());
                });
            } else if (xml.TagEuqal("ParamLockOm")) {
                EachChild(xml, [&] {
                    const std::string tag = xml.GetTagName();
                    for (size_t i = 0; i < 9; ++i) {
                        // The whole tag is compared, not a prefix, so LockOmNumST goes to entry 5
                        // and is not taken for S or T.
                        if (tag == std::string("LockOmNum") + kLockNames[i])
                            layout.LockNum[i] = static_cast<DWORD>(xml.GetDataInt());
                        else if (tag == std::string("LockOmStart") + kLockNames[i])
                            layout.LockStart[i] = static_cast<DWORD>(xml.GetDataInt());
                    }
                });
            } else if (xml.TagEuqal("ParamTopOm")) {
                EachChild(xml, [&] {
                    for (const auto& [tag, index] : kTopTags)
                        if (xml.TagEuqal(tag))
                            layout.Top[static_cast<size_t>(index)] = static_cast<DWORD>(xml.GetDataInt());
                });
            }
        });
    });
    // The timer and counter sub-devices have the counts of their device.
    for (int i = 20; i < 24; ++i)
        layout.Num[static_cast<size_t>(i)] = layout.Num[9];
    for (int i = 24; i < 28; ++i)
        layout.Num[static_cast<size_t>(i)] = layout.Num[10];
    for (int i = 28; i < 32; ++i)
        layout.Num[static_cast<size_t>(i)] = layout.Num[11];
    for (int i = 32; i < 36; ++i)
        layout.Num[static_cast<size_t>(i)] = layout.Num[12];
}

} // namespace

const std::vector<AreaDef>& Areas() { return kAreas; }

SimAreas SimAreas::Defaults()
{
    // The layout of a new project.
    SimAreas a;
    // In the order of kNumTags. Counts are devices, not words: 256 X are bits and fill 16 words,
    // which is why Y starts at word 16 below, and 7680 M fill 480 words, from 32 up to B at 512.
    const DWORD num[20] = {256, 256, 7680, 256,  512,   128,  4096, 7680, 12288, 512,
                           32,  256, 64,   8000, 12288, 2048, 2048, 2048, 12,    2};
    for (size_t i = 0; i < 20; ++i)
        a.Num[i] = num[i];
    a.Num[36] = 16;
    a.Num[37] = 256;
    const DWORD top[42] = {0,     16,    32,    512,   528,   560,   568,  824,  17428, 1304, 2392, 2460, 3004, 3268,
                           18196, 11284, 13332, 15380, 11268, 11280, 1336, 1304, 1368,  1880, 2394, 2392, 2396, 2428,
                           2476,  2460,  2492,  2748,  3008,  3004,  3012, 3140, 0,     0,    0,    0,    0,    30484};
    for (size_t i = 0; i < 42; ++i)
        a.Top[i] = top[i];
    // In the order of kLockNames, as first device and count: M512 to M4351, S512 to S2559 and D256
    // to D4255 are latched. A count of 0 latches nothing.
    a.LockStart = {512, 0, 0, 512, 0, 0, 0, 0, 256};
    a.LockNum = {3840, 0, 0, 2048, 0, 32, 128, 32, 4000};
    // Four sub-devices share one count: entries 20 to 23 take entry 9, 24 to 27 entry 10, and so
    // on. Entry 26, for example, gives 9 + 6 / 4 = 10.
    for (int i = 20; i < 36; ++i)
        a.Num[static_cast<size_t>(i)] = a.Num[static_cast<size_t>(9 + (i - 20) / 4)];
    return a;
}

DWORD SimAreas::Words(const AreaDef& area) const
{
    DWORD n = Num[static_cast<size_t>(area.Num)];
    switch (area.Kind) {
    // Rounded up, so a partly used last word belongs to the area: 20 bits take 2 words.
    case AreaKind::Bit: return (n + 15) / 16;
    case AreaKind::Word: return n;
    case AreaKind::Double: return 2 * n;
    }
    return 0;
}

const AreaDef* SimAreas::AreaOf(DWORD address) const
{
    for (const AreaDef& area : kAreas) {
        DWORD top = Top[static_cast<size_t>(area.Top)];
        // The end is exclusive, so in the default layout address 16 is Y and no longer X. An area
        // with count 0 matches nothing, and if areas overlap the first one in the table wins.
        if (address >= top && address < top + Words(area))
            return &area;
    }
    return nullptr;
}

// ClearDevices and ClearData use the result without a null check, so the names they list must
// exist in the table.
const AreaDef* SimAreas::Find(const char* name) const
{
    for (const AreaDef& area : kAreas)
        if (std::strcmp(area.Name, name) == 0)
            return &area;
    return nullptr;
}

// The four runs give 9 + 16 + 7 + 4 = 36 entries and fill the array exactly; a longer run would
// write past its end. Entries 9 to 12, 36 and 41 are not sent.
std::array<DWORD, 36> SimAreas::VerifyTops() const
{
    std::array<DWORD, 36> out{};
    size_t k = 0;
    for (int i = 0; i <= 8; ++i)
        out[k++] = Top[static_cast<size_t>(i)];
    for (int i = 20; i <= 35; ++i)
        out[k++] = Top[static_cast<size_t>(i)];
    for (int i = 13; i <= 19; ++i)
        out[k++] = Top[static_cast<size_t>(i)];
    // The download's tags do not reach these entries, so they keep the 0 of the default layout.
    for (int i = 37; i <= 40; ++i)
        out[k++] = Top[static_cast<size_t>(i)];
    return out;
}

DWORD WordSum(const std::vector<BYTE>& code)
{
    DWORD sum = 0;
    // Up to three bytes after the last full word are left out: 6 bytes add one word. The sum wraps
    // at 32 bits.
    for (size_t i = 0; i + 4 <= code.size(); i += 4)
        sum +=
            static_cast<DWORD>(code[i]) | code[i + 1] << 8 | code[i + 2] << 16 | static_cast<DWORD>(code[i + 3]) << 24;
    return sum;
}

// The CRC also covers the trailing bytes that the sum skips. For the bytes 4, 0, 0, 0 the sum is
// 4; the CRC register starts at 4, the first byte turns it to 0 and it stays there, so the result
// is 4.
DWORD BlockChecksum(const std::vector<BYTE>& code) { return WordSum(code) + Crc(code); }

bool PlainName(const std::string& name) { return kr::IsPlainOsFileName(name) && name.size() <= 34; }

// Each of the three files is optional. One that is missing or does not load leaves its part at the
// defaults, so the result is never null but may have no programs.
std::shared_ptr<const CControllerSim::Project> ReadProject(const std::map<std::string, std::vector<BYTE>>& files)
{
    auto project = std::make_shared<CControllerSim::Project>();
    if (const std::vector<BYTE>* bytes = Find(files, "PROJECT.KRProj")) {
        CFileReader file(*bytes);
        if (CXmlReader* xml = file.Reader()) {
            EachChild(*xml, [&] {
                if (!xml->TagEuqal("Project"))
                    return;
                EachChild(*xml, [&] {
                    if (!xml->TagEuqal("Parameter"))
                        return;
                    EachChild(*xml, [&] {
                        if (xml->TagEuqal("ProjId"))
                            project->ProjectId = xml->GetDataTxt();
                    });
                });
            });
        }
    }
    if (const std::vector<BYTE>* bytes = Find(files, "VariMem.aoc")) {
        CFileReader file(*bytes);
        if (CXmlReader* xml = file.Reader())
            ReadLayout(*xml, project->Layout);
    }
    if (const std::vector<BYTE>* bytes = Find(files, "Task.Info")) {
        CFileReader file(*bytes);
        if (CXmlReader* xml = file.Reader()) {
            EachChild(*xml, [&] {
                if (!xml->TagEuqal("Program"))
                    return;
                EachChild(*xml, [&] {
                    if (!xml->TagEuqal("Task"))
                        return;
                    SimProgram program;
                    EachChild(*xml, [&] {
                        if (xml->TagEuqal("ProgID"))
                            program.ProgId = static_cast<DWORD>(xml->GetDataInt());
                        else if (xml->TagEuqal("EvnBitName"))
                            program.EvnBitName = xml->GetDataTxt();
                        for (size_t i = 0; i < 10; ++i)
                            if (xml->TagEuqal(kTaskTags[i]))
                                program.Task[i] = static_cast<DWORD>(xml->GetDataInt());
                    });
                    // A program whose object code did not come is not held.
                    const std::vector<BYTE>* code = Find(files, std::to_string(program.ProgId) + ".i");
                    // Leaves only the visit of this task; the walk goes on with the next one. The
                    // check waits until all children are read, since the file name comes from
                    // ProgID: program 7 needs 7.i.
                    if (!code)
                        return;
                    // A copy, so the project does not depend on the file map after the call.
                    program.Code = *code;
                    program.Checksum = BlockChecksum(*code);
                    project->Programs.push_back(program);
                });
            });
        }
    }
    return project;
}

} // namespace krsim
