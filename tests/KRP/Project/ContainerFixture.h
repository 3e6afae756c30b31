/*
 * Provides a project container whose user interface is replaced by notes, and a fixture that
 * builds complete projects for it. TestContainer overrides the application's part: programs are
 * really read through the editor object, while titles, tree nodes, output lines and closings are
 * only recorded for a test to compare. BuildProject fills the records, writes the program, memory
 * and comment files into the data folder and saves the project last, so that the save finds them
 * all. SaveArchive does this with a container of its own and then deletes the work folder, leaving
 * the archive to be opened.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "ByteBuilder.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "Interface/PlcTypeData.h"
#include "KRP/Project/ProjectContainer.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace krtest {

// A separate base class, listed before CProjectContainer, so that the block and the function list
// are constructed before they are passed to its constructor and destroyed after it. As members of
// TestContainer they would not exist yet at that point.
struct ContainerHolder {
    DownloadInfo block;
    CArray<tagFuncInfo> funcs;
    BlockMap programs; // the application's block map
};

// The container with the application's part recorded: documents are opened
// from their program files by the editor object, panes and windows are
// notes.
class TestContainer : private ContainerHolder, public CProjectContainer {
public:
    explicit TestContainer(CTCoupler* editor) : CProjectContainer(block, funcs), coupler(editor)
    {
        // The block map is connected before AttachRecords runs, so the records are never attached
        // to a block without one.
        block.ProjectMap = &programs;
        AttachRecords();
        model.HInputNum = 16;
        model.LocalAxisNum = 4;
    }
    // Closes the database while this class is still whole. From the destructor of the base class,
    // virtual calls such as GetProjectCoupler would no longer reach the overrides here.
    ~TestContainer() override { CloseDaoDatabase(); }

    using ContainerHolder::programs;
    using CProjectContainer::ProjDataInit;

    int IsFirstInstance() override { return firstInstance; }
    // Clearing `knownModel` makes this return null and IsKnownPlcModel false together; the model
    // name passed there is not looked at.
    const PlcTypeData* GetCurrentPlcTypeData() override { return knownModel ? &model : nullptr; }
    bool IsKnownPlcModel(const CString&) override { return knownModel; }
    CTCoupler* GetProjectCoupler() override { return coupler; }
    // The path is noted before reading, so `opened` also lists files that failed to load. The
    // document stays owned by `docs`, and the caller gets a plain pointer that remains valid when
    // the vector grows.
    CKRMXDoc* OpenProgramDocument(const CString& path) override
    {
        opened.push_back(path.Std());
        auto doc = Read(path);
        if (!doc)
            return nullptr;
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    // The document read here is dropped at once, and neither `opened` nor `docs` changes.
    bool ReadsAsProgram(const CString& path) override { return Read(path) != nullptr; }
    // Returns null both when LoadLadder reports a nonzero result and when opening or reading
    // throws a CException, so callers have one failure to handle. The partly loaded document is
    // freed on either path.
    std::unique_ptr<TestDoc> Read(const CString& path)
    {
        auto doc = std::make_unique<TestDoc>(coupler);
        try {
            CFile file(path, CFile::modeRead);
            CArchive ar(&file, CArchive::load);
            if (coupler->LoadLadder(doc.get(), ar) != 0)
                return nullptr;
        } catch (const CException&) {
            return nullptr;
        }
        return doc;
    }
    void SetProgramDocumentTitle(CKRMXDoc* doc, const CString& title) override { titles[doc] = title.Std(); }
    // Records the title only; the document stays in `docs`, so pointers to it remain usable after
    // closing. A document that never got a title is noted as an empty string.
    void CloseProgramDocument(CKRMXDoc* doc) override { closed.push_back(titles[doc]); }
    void InitProjectPanes() override { ++paneInits; }
    // The type is written as digits in front of the name, so type 0 with "Main" is noted as
    // "0Main".
    void AddProgramNode(BYTE type, const CString& name) override { nodes.push_back(std::to_string(type) + name.Std()); }
    void ShowProjectCaption(const CString& text) override { caption = text.Std(); }
    void AppendOutputLine(const CString& line) override { output.push_back(line.Std()); }
    void ReadVariableFiles(const CString& folder) override { variableFolder = folder.Std(); }
    CString PickFolder(const CString& title, const CString& start) override
    {
        pickTitle = title.Std();
        pickStart = start.Std();
        return picked;
    }

    CTCoupler* coupler;
    PlcTypeData model;
    bool knownModel = true;
    int firstInstance = 1;
    std::vector<std::string> opened;
    std::vector<std::unique_ptr<TestDoc>> docs;
    // Keyed by address without owning the documents, which works because `docs` keeps them alive
    // as long as the container.
    std::map<CKRMXDoc*, std::string> titles;
    std::vector<std::string> closed;
    std::vector<std::string> nodes;
    std::vector<std::string> output;
    std::string caption;
    std::string variableFolder;
    int paneInits = 0;
    CString picked;
    std::string pickTitle, pickStart;
};

// The execution order is set to the id, so tasks numbered upwards also run in that order.
inline TaskInfo Task(int id, const CString& name, int type)
{
    TaskInfo t;
    t.ProgID = id;
    t.ProgName = name;
    t.ProgType = type;
    t.ExecuteOrder = id;
    return t;
}

// Writes a program file as a program document saves it: a labelled rung
// with an inline comment and object code, then END.
inline void WriteProgram(CTCoupler* coupler, const CString& path, int n, const CString& digest)
{
    // The number n marks the rung in four places: n = 2 gives the key P2, the comment 第2段, the
    // operand X2 and the code bytes 02 00 00 00. The code holds n in one byte, so values above 255
    // would wrap there.
    TestDoc doc(coupler);
    doc.AddStatements(2);
    CContactMemZone& rung = *doc.m_pContactMemZoneArray->GetAt(0);
    rung.SetKeyString("P" + CString(std::to_string(n)));
    CString comment;
    comment.Format(CString::FromUtf8("第%d段").GetString(), n);
    rung.SetInlineComment(comment);
    rung[0]->SetLadderSymbol(SymbolContact);
    rung[0]->SetOperand("X" + CString(std::to_string(n)));
    for (BYTE b : {static_cast<BYTE>(n), BYTE(0), BYTE(0), BYTE(0)})
        rung.GetCode()->Add(b);
    CContactMemZone& end = *doc.m_pContactMemZoneArray->GetAt(1);
    end[0]->SetLadderSymbol(SymbolOneCell);
    end[0]->SetOperand("END");
    for (BYTE b : {0x0F, 0x00, 0x00, 0x00})
        end.GetCode()->Add(b);
    doc.SetPwdMd5(digest);
    WriteFileBytes(path, StoreBytes([&](CArchive& ar) { coupler->SaveLadder(&doc, ar); }));
}

// Goes into both the password map and the file of the program "Secret", so that the two agree.
constexpr const char* kSecretDigest = "9098b617171e5464c43a69093fed6963";

// The bound editor object, and a project to save and open.
class ContainerTest : public BoundEditor {
protected:
    // Takes the database pointer away from the editor object, because a container local to the
    // test body is already destroyed here and its database with it.
    void TearDown() override { coupler->SetDaoPointer(nullptr); }

    // A project "Demo" in <tmp>/P with four programs (two constant-cycle, one
    // protected), records away from their defaults and comments, saved.
    void BuildProject(TestContainer& c, const CString& title = "Demo")
    {
        c.SetProjLocation(m_location);
        c.SetProjName(title);
        c.m_ProjType1 = "LQ60E";
        c.m_TaskList = {Task(1, "Main", 0), Task(2, CString::FromUtf8("子程序"), 2), Task(3, "Timed", 2),
                        Task(4, "Secret", 0)};
        c.m_PlcDev.Ethernet.IpAddr = "192.168.3.9";
        c.m_Interrupts.Priority[5] = 1;
        c.m_SerialMap.Row[0][0] = ModbusMatchRow{"M0", "0", "8"};
        c.m_PasswordMap["Secret"] = kSecretDigest;
        c.m_SettingsBlock.ProjectIdentity = "ID-42";
        CString data = c.GetProjectDataPath();
        ASSERT_TRUE(kr::CreateDirectories(data));
        // Programs are numbered from 1 in list order, so "Secret", the fourth, holds P4 and X4 and
        // is the only one with a digest.
        for (size_t i = 0; i < c.m_TaskList.size(); ++i)
            WriteProgram(coupler, kr::JoinPath(data, c.m_TaskList[i].ProgName + ".tld"), static_cast<int>(i + 1),
                         c.m_TaskList[i].ProgName == "Secret" ? CString(kSecretDigest) : CString());
        DeviceMemoryInfo& memory = c.m_DeviceMemory[0];
        memory.MemoryNo = 1;
        memory.MemoryName = CString::FromUtf8("配方一");
        memory.ItemCount = 1;
        memory.Items = {DeviceMemoryItem{0, "D", 1, {DeviceMemoryData{100, 3, {1, 2, 3}}}}};
        ASSERT_EQ(0, c.SaveMemoryToFile());
        CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
        // The file has to exist before it is opened, and it has to be open before SetComment,
        // which writes into the opened database. Nonzero is success here, whereas SaveMemoryToFile
        // above returns 0 for it.
        ASSERT_NE(0, coupler->CreateCommentFile(comments));
        ASSERT_EQ(1, c.OpenDaoDatabase(comments));
        coupler->SetComment("X0", CString::FromUtf8("启动按钮"), 1);
        coupler->SetComment("D100", CString::FromUtf8("速度设定"), 1);
        coupler->SetComment("P1", CString::FromUtf8("循环开始"), 0);
        ASSERT_EQ(1, c.SaveProjXmlFile());
    }

    CString Archive(const char* title = "Demo") const { return kr::JoinPath(m_location, CString(title) + ".qvdf2"); }

    // A project saved to its archive, with its work folder gone, as after
    // it was closed.
    void SaveArchive(const CString& title = "Demo")
    {
        TestContainer saved(coupler);
        BuildProject(saved, title);
        saved.DeleteWorkFolder();
    }
    ScriptedMessageBox m_boxes;
    TempDir m_tmp;
    // Initialised from `m_tmp`, so it must stay declared after it. Containers that are members of
    // derived fixtures are destroyed before both, which closes their files first.
    CString m_location = m_tmp.File("P");
};

} // namespace krtest
