/*
 * Builds object code words and a complete project on disk, so that a test can run a real download
 * against the simulated controller and then look at what arrived. A test adds programs, which puts
 * their files in the download folder and their entries in the shared task list. WriteProject then
 * turns that list and the settings block into the project, device-range and task files, so it has
 * to come after the last change to either. After the transfer, the simulator's request log is
 * decoded back into file frames and finishing steps.
 */
#pragma once
#include <string>
#include <vector>

#include "FileSystem.h"
#include "Interface/Progress.h"
#include "Interface/ProjectConfig.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Xml/XmlWriter.h"
#include "SimFixture.h"
#include "TempDir.h"

// An instruction word of object code: code, following words, operand kinds,
// 32-bit and pulse flags; and an operand word of its two halves.
constexpr DWORD Ins(DWORD code, DWORD following, DWORD k1 = 0, DWORD k2 = 0, DWORD k3 = 0, bool dword = false,
                    bool pulse = false)
{
    // The code takes bits 0 to 11, the following-word count bits 12 to 17, the two flags bits 18
    // and 19, and the operand kinds four bits each from bit 20. Nothing is masked, so a value too
    // large for its place runs into the next one. Ins(27, 2, 2, 4) gives 0x0420201B.
    return code | (following << 12) | (dword ? 1u << 18 : 0) | (pulse ? 1u << 19 : 0) | (k1 << 20) | (k2 << 24) |
        (k3 << 28);
}
// The low half is cut to 16 bits so that a larger address cannot spill into the high half, which
// holds a mask, a bit number or a digit count depending on the operand.
constexpr DWORD Op(DWORD low, DWORD high) { return (low & 0xFFFF) | (high << 16); }
inline std::vector<BYTE> CodeBytes(const std::vector<DWORD>& words)
{
    std::vector<BYTE> code;
    // Each word goes out lowest byte first: 0x0420201B becomes 1B 20 20 04.
    for (DWORD w : words)
        for (int i = 0; i < 4; ++i)
            code.push_back(static_cast<BYTE>(w >> (8 * i)));
    return code;
}

// Records every percentage a transfer reports.
struct ProgressLog : CProgressSink {
    void SetProgress(int percent) override { seen.push_back(percent); }
    // From 0 to 100 without going back.
    bool Monotonic() const
    {
        // The empty test must stand first, since front() and back() need an element. A log of one
        // entry fails as well, because it cannot be both 0 and 100.
        if (seen.empty() || seen.front() != 0 || seen.back() != 100)
            return false;
        // Only a drop counts as going back; the same percentage reported twice in a row is
        // accepted.
        for (size_t i = 1; i < seen.size(); ++i)
            if (seen[i] < seen[i - 1])
                return false;
        return true;
    }
    std::vector<int> seen;
};

// One request of the simulator's log, decoded.
inline kr::DocPtr Decoded(const CByteArray& payload) { return kr::DocDecode(payload); }

// Gives 0 for a null document, so callers can compare the type of a request that did not decode
// without a check of their own.
inline DWORD TypeOf(const document* doc) { return doc ? docTypeGetId(docGetType(doc)) : 0; }

// A project on disk as the download reads it: the project file with its
// part list, the part files, and the download folder with its task file and
// the programs' object code and comments. The settings block points at it.
class ProjectTest : public SimTest {
protected:
    struct Part {
        std::string name;
        std::string type;
        int dl;
    };

    ProjectTest()
    {
        // The folder has to exist before AddProgram puts the object code and comment files into
        // it.
        kr::CreateDirectories(kr::JoinPath(dir.Path(), "Download"));
        config.ProjectFile = dir.File("Demo.KRProj");
        // The folders end in a slash because file names are appended to them directly, as with
        // Task.Info below.
        config.DataFolder = dir.Path() + "/";
        config.DownloadFolder = dir.Path() + "/Download/";
        config.DownloadTaskFile = config.DownloadFolder + "Task.Info";
        // The settings block keeps pointers to this fixture's own members, so later changes to
        // config or tasks are seen through it without setting it again.
        block.info.ProjectConfig = &config;
        block.info.ProjectIdentity = "KR_260101120000";
        block.info.Tasks = &tasks;
        block.info.PlcVersion[0] = 2; // current firmware: the normal update runs
    }

    // A program of the task file with its object code (steps of 4 bytes).
    TaskInfo& AddProgram(int id, const std::vector<BYTE>& code, std::vector<CString> extend = {"i", "lcmt"})
    {
        TaskInfo task;
        task.ProgID = id;
        task.ProgName.Format("MAIN%d", id);
        // Programs run in the order they are added: the first gets 1, the second 2.
        task.ExecuteOrder = static_cast<int>(tasks.size()) + 1;
        // The numbers from here to EventType all differ, so two fields swapped on the way to the
        // controller show up as wrong values.
        task.Priority = 2;
        task.ProgType = 3;
        task.CycTime = 40;
        task.ProgDataID = 5;
        task.PreDelayTime = 6;
        task.AftDelayTime = 7;
        task.InterNum = 8;
        task.ExecuteMode = 9;
        task.EventType = 10;
        task.EvnBitName = "X0";
        task.Extend = std::move(extend);
        tasks.push_back(task);
        Write("Download/" + std::to_string(id) + ".i", std::string(code.begin(), code.end()));
        Write("Download/" + std::to_string(id) + ".lcmt", "comments of " + std::to_string(id));
        return tasks.back();
    }

    void Write(const std::string& relative, const std::string& bytes)
    {
        krtest::WriteFileBytes(dir.File(relative.c_str()), bytes);
    }

    // Writes the project file, the device-range part and the task file.
    void WriteProject()
    {
        {
            CXmlWriter xml(1);
            ASSERT_TRUE(xml.Open(config.ProjectFile));
            Open(xml, "KRP");
            xml.AddElem("FileVer", 1002);
            Open(xml, "Project");
            Open(xml, "Parameter");
            xml.AddElem("ProjId", block.info.ProjectIdentity);
            xml.AddElem("ProjName", "Demo");
            xml.OntoElem();
            Open(xml, "ProjFile");
            for (const Part& part : parts) {
                Open(xml, "File");
                xml.AddElem("Name", part.name.c_str());
                xml.AddElem("TYPE", part.type.c_str());
                xml.AddElem("DL", part.dl);
                xml.OntoElem();
            }
            // Every Open needs one OntoElem to step back out. These three leave ProjFile, Project
            // and KRP in turn.
            xml.OntoElem();
            xml.OntoElem();
            xml.OntoElem();
            ASSERT_TRUE(xml.Save());
        }
        // A failed ASSERT in there returns from WriteVariMem alone: the test is marked as failed,
        // but the task file below is still written.
        WriteVariMem();
        {
            CXmlWriter xml(1);
            ASSERT_TRUE(xml.Open(config.DownloadTaskFile));
            Open(xml, "KRP");
            xml.AddElem("FileVer", "0002");
            Open(xml, "Program");
            // Program ids written as they stand, as a damaged or hostile
            // file may hold them.
            for (const std::string& id : rawTaskIds) {
                Open(xml, "Task");
                xml.AddElem("ProgID", id.c_str());
                xml.OntoElem();
            }
            for (const TaskInfo& t : tasks) {
                Open(xml, "Task");
                xml.AddElem("ProgID", t.ProgID);
                xml.AddElem("ProgName", t.ProgName);
                const std::pair<const char*, int> fields[] = {
                    {"ExecuteOrder", t.ExecuteOrder}, {"Priority", t.Priority},         {"ProgType", t.ProgType},
                    {"CycTime", t.CycTime},           {"Language", t.Language},         {"ProgDataID", t.ProgDataID},
                    {"PreDelayTime", t.PreDelayTime}, {"AftDelayTime", t.AftDelayTime}, {"CntCycTime", t.CntCycTime},
                    {"ExecuteMode", t.ExecuteMode},   {"EventType", t.EventType},       {"InterNum", t.InterNum}};
                for (const auto& [name, value] : fields)
                    xml.AddElem(name, value);
                xml.AddElem("EvnBitName", t.EvnBitName);
                Open(xml, "Extend");
                for (const CString& type : t.Extend)
                    xml.AddElem("Type", type);
                // The first call leaves Extend, the second leaves Task, so that the next task
                // becomes its sibling.
                xml.OntoElem();
                xml.OntoElem();
            }
            xml.OntoElem();
            xml.OntoElem();
            ASSERT_TRUE(xml.Save());
        }
    }

    // "VariMem.aoc": the device counts, latched ranges and start addresses
    // of the settings block's records.
    void WriteVariMem()
    {
        // The position of a tag is its index in OmNum->Num, so the order must not change.
        static const char* const numTags[20] = {
            "OmNumX",  "OmNumY", "OmNumM",  "OmNumB", "OmNumSB", "OmNumF", "OmNumS", "OmNumL",  "OmNumSM", "OmNumT",
            "OmNumST", "OmNumC", "OmNumLC", "OmNumD", "OmNumSD", "OmNumR", "OmNumW", "OmNumSW", "OmNumZ",  "OmNumLZ"};
        // The position is the index in both LockOmNum and LockOmStart: entry 4 yields the tags
        // LockOmNumT and LockOmStartT.
        static const char* const lockNames[9] = {"M", "B", "F", "S", "T", "ST", "C", "LC", "D"};
        // Here the index is written out, as the tags do not follow the order of the records: TS is
        // 21 but stands before TC, 20. Indexes 9 to 12, which are T, ST, C and LC among the
        // counts, have no tag; the parts of timers and counters have their own start addresses at
        // 20 to 35.
        static const std::pair<const char*, int> topTags[] = {
            {"om_top_X", 0},    {"om_top_Y", 1},    {"om_top_M", 2},    {"om_top_B", 3},    {"om_top_SB", 4},
            {"om_top_F", 5},    {"om_top_S", 6},    {"om_top_L", 7},    {"om_top_TS", 21},  {"om_top_TC", 20},
            {"om_top_TV", 22},  {"om_top_TP", 23},  {"om_top_STS", 25}, {"om_top_STC", 24}, {"om_top_STV", 26},
            {"om_top_STP", 27}, {"om_top_CS", 29},  {"om_top_CC", 28},  {"om_top_CV", 30},  {"om_top_CP", 31},
            {"om_top_LCS", 33}, {"om_top_LCC", 32}, {"om_top_LCV", 34}, {"om_top_LCP", 35}, {"om_top_D", 13},
            {"om_top_Z", 18},   {"om_top_LZ", 19},  {"om_top_R", 15},   {"om_top_W", 16},   {"om_top_SW", 17},
            {"om_top_SM", 8},   {"om_top_SD", 14},  {"om_top_I", 41}};
        CXmlWriter xml(1);
        ASSERT_TRUE(xml.Open(dir.File("VariMem.aoc")));
        Open(xml, "KRP");
        xml.AddElem("FileVer", "0001");
        Open(xml, "Memory");
        Open(xml, "ParamOmRange");
        for (int i = 0; i < 20; ++i)
            xml.AddElem(numTags[i], static_cast<int>(block.params.OmNum->Num[i]));
        xml.AddElem("OmNumI", static_cast<int>(block.params.OmNum->Num[OmI]));
        xml.OntoElem();
        Open(xml, "ParamLockOm");
        for (int i = 0; i < 9; ++i)
            xml.AddElem((std::string("LockOmNum") + lockNames[i]).c_str(),
                        static_cast<int>(block.params.LockOmNum->Num[i]));
        for (int i = 0; i < 9; ++i)
            xml.AddElem((std::string("LockOmStart") + lockNames[i]).c_str(),
                        static_cast<int>(block.params.LockOmStart->Start[i]));
        xml.OntoElem();
        Open(xml, "ParamTopOm");
        for (const auto& [tag, index] : topTags)
            xml.AddElem(tag, static_cast<int>(block.params.OmTop->Top[index]));
        xml.OntoElem();
        xml.OntoElem();
        xml.OntoElem();
        ASSERT_TRUE(xml.Save());
    }

    // Adds an empty element and steps into it, so that what is added next becomes its child until
    // the matching OntoElem.
    static void Open(CXmlWriter& xml, const char* name)
    {
        xml.AddElem(name, "");
        xml.IntoElem();
    }

    // The file frames the controller received, in order.
    struct FileFrame {
        std::string name;
        DWORD number;
        DWORD size;
        DWORD sum;
        DWORD end;
        // How often FL_DATA occurs in the frame, taken as the number of data bytes.
        int dataBytes;
    };
    std::vector<FileFrame> FileFrames()
    {
        std::vector<FileFrame> frames;
        for (const CByteArray& r : sim.Requests()) {
            kr::DocPtr doc = Decoded(r);
            if (TypeOf(doc.get()) != 85)
                continue;
            DWORD number = 0, size = 0, sum = 0, end = 0;
            kr::DocGetU32(doc.get(), "FL_FRMNO", number);
            kr::DocGetU32(doc.get(), "FL_READ_SIZE", size);
            kr::DocGetU32(doc.get(), "FL_CHECKSUM", sum);
            kr::DocGetU32(doc.get(), "FL_END", end);
            frames.push_back({static_cast<const char*>(docGetField(doc.get(), "FL_FULL_NAME")), number, size, sum, end,
                              docGetFieldCount(doc.get(), "FL_DATA")});
        }
        return frames;
    }
    // The finishing steps sent (UPDATA_TYPE of each DL_FINISH), in order.
    std::vector<DWORD> FinishSteps()
    {
        std::vector<DWORD> steps;
        for (const CByteArray& r : sim.Requests()) {
            kr::DocPtr doc = Decoded(r);
            DWORD step = 0;
            // The type test comes first, so the field is not read from a request that did not
            // decode. A finishing request without a readable UPDATA_TYPE is left out instead of
            // being listed as 0.
            if (TypeOf(doc.get()) == 49 && kr::DocGetU32(doc.get(), "UPDATA_TYPE", step))
                steps.push_back(step);
        }
        return steps;
    }

    // The link goes over the simulator's serial line (serial port 7).
    void UseSerialLine()
    {
        const std::string line = sim.StartSerial();
        // If no line could be started, this returns before the registry is touched, and the link
        // settings stay as they were.
        ASSERT_FALSE(line.empty());
        WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", line.c_str());
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "Port", "7");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "1");
    }

    // Object code of n steps, each step's bytes different.
    static std::vector<BYTE> Code(int steps, BYTE seed = 1)
    {
        std::vector<BYTE> code;
        // The byte value wraps at 256. As 7 is odd, 256 bytes in a row all differ, so steps repeat
        // only from the 65th on. With seed 1 the first step is 1, 8, 15, 22 and the second starts
        // at 29.
        for (int i = 0; i < 4 * steps; ++i)
            code.push_back(static_cast<BYTE>(seed + 7 * i));
        return code;
    }

    krtest::TempDir dir;
    ProjectConfigInfo config;
    // Shared by the settings block, which sees a change at once, and the task file, which has it
    // only after the next WriteProject.
    std::vector<TaskInfo> tasks;
    std::vector<std::string> rawTaskIds;
    // Becomes the File entries of the project file. The fixture writes VariMem.aoc and Task.Info
    // itself; PLC.dev is merely listed, with DL 0.
    std::vector<Part> parts = {{"VariMem", "aoc", 1}, {"Task", "Info", 1}, {"PLC", "dev", 0}};
};
