#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Collections.h"
#include "ConvertTypes.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Model/ContactMemZone.h"
#include "LineMemo.h"

class CLdrRoot;
class CKRMXDoc;
class CKRMXView;
class CCustomDLL;
class CParseTree;
class CMnemonic;
class CMnemonicArray;
class CTreeStack;
class CWordStack;
class IConvertHost;
struct CCheckedLine;
struct DownloadInfo;

namespace kr::convert {
class CBlockLog;
} // namespace kr::convert

// The conversion between ladder, parse tree, instruction list and object
// code, with the step numbering, capacity and checksums of a program, and
// the analysis of instruction lines it rests on. The editor object owns one
// and forwards its conversion operations to it; the converter reaches the
// documents and views through the editor interface and asks the editor for
// the rest through its host interface.
//
// The converter keeps the working state of a conversion: what it learnt of
// the instruction table (categories, written forms, rows by code), what each
// line came to while a conversion runs, the block log while a block is
// converted on the document's own statements, and the checksum tables.
class KREDITOR_API CLadderConverter {
public:
    CLadderConverter(CLdrRoot& editor, IConvertHost& host);
    ~CLadderConverter();
    CLadderConverter(const CLadderConverter&) = delete;
    CLadderConverter& operator=(const CLadderConverter&) = delete;

    // ---- instruction lines ---------------------------------------------------------
    // Splits a line into its words, a quoted string operand being one word;
    // 0, or -1 for a quote that is misplaced or never closed.
    int AnalyzeInstruction(CStringArray& words, const CString& line);
    // Copies the row of a mnemonic (plain, 32-bit, pulse or compare form).
    int IsInstruction(const CString& mnemonic, tagINSTRUCTION_TABLE* row);
    // Finds the row of a line's words and parses its operands into new
    // records that the caller deletes; 0 with a message id when refused.
    int IsInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                      int* message = nullptr);
    int GetInstructionColumns(CStringArray& words);
    // Makes timer and counter operands of non-contact rows name their current value.
    void CheckAddress(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands);
    // An operand as the device it names: a project variable's device, upper case.
    CString OperandDevice(const CString& operand);
    // The first word of an instruction line, as AnalyzeInstruction splits it.
    CString FirstWord(const CString& line);

    // ---- ladder blocks -----------------------------------------------------------------
    int AnalyzeLadderBlock(CKRMXDoc* doc, int& first, int& last, int skipEmpty);
    int IsContinueToUpper(CKRMXDoc* doc, int row);
    int IsContinueToLower(CKRMXDoc* doc, int row);
    int IsEmptyLine(CKRMXDoc* doc, int row);
    // Offset from first of the first labelled statement of first..last; -1 none.
    int GetLabelPosition(CKRMXDoc* doc, int first, int last);
    int CheckLabelPosition(CKRMXDoc* doc, int first, int last, tagLadderError* error);
    int CheckConnection(CContactMemZoneArray* block, tagLadderError* error);
    // Brings a copy of a block into its compact normal layout, in place.
    void CompressCM(CContactMemZoneArray* block);
    void MoveInlineComment(CKRMXDoc* doc, int first, int last);
    // Numbers the continuation pairs of the document 0, 1, 2, ... in order.
    void RenumContinuationNumber(CKRMXDoc* doc);

    // ---- ladder to parse tree to instruction list ----------------------------------
    CParseTree* ConvertDocumentToParseTree(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                           tagLadderError* error);
    CParseTree* ConvertOr(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result, tagLadderError* error,
                          int mustSplit);
    CParseTree* ConvertAnd(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result, tagLadderError* error);
    int FindBranchToBelow(CContactMemZoneArray* block, CPoint* to, CPoint* from, int* junction, tagLadderError* error);
    CMnemonicArray* ConvertParseTreeToMnemonic(LadderOperation mode, CParseTree* node, int* result, CString* text);
    CString GetMnemonic(int mode, CArray<CContact*, CContact*>* cells);
    // Both work on the lines from the index from on, to the end of the list.
    void SetPushPop(CMnemonicArray* lines, int from = 0);
    void ConvertPopToRead(CMnemonicArray* lines, int from = 0);
    int CheckContinuousLD(CMnemonicArray* lines);
    int IsAndEquivarentMnemonic(CMnemonic* line);
    int IsOutEquivarentMnemonic(CMnemonic* line);
    // The instruction lines of one block, for the instruction list export.
    int OutputLadderBlock(CKRMXView* view, int& first, int& last, std::vector<CString>& lines);
    // The mnemonic of an instruction word; empty when no row has its code.
    CString GetInstructionString(const DWORD* word);

    // ---- instruction list to object code ---------------------------------------------
    int ConvertMnemonicToObject(CKRMXDoc* doc, CMnemonicArray* lines, CByteArray* code, CString* text);
    int ConvertInstruction(CKRMXDoc* doc, CStringArray* words, CByteArray* code, CString* text);
    // The operand kind of the object code, its values appended; 0 with the
    // error set on failure.
    WORD ConvertOperand(tagOPERAND_INFO* operand, WORD attr, CWordArray* values, int& error);
    int ConvertLabel(CString text, CByteArray* code);
    int GetFuncNo(CString name);

    // ---- the conversion of a view ------------------------------------------------------
    int ConvertLadder(CView* view);
    int ConvertLadderBlock(CKRMXView* view, int& first, int& last, tagLadderError* error);
    int IsRestModified(CKRMXDoc* doc, int& row, int* removed);
    void SetModefiedRange(CKRMXDoc* doc, int& first, int& end);
    void OutputInsList(CView* view);

    // ---- steps, capacity and checksums -------------------------------------------------
    int GetCurrentCapacity(CKRMXView* view);
    int GetOtherViewCapacity(CKRMXView* view);
    int GetAllViewCapacity(CView* view);
    void RenumSteps(CView* view);
    void UndoSteps(CView* view, int steps);
    int GetSteps(CView* view);
    DWORD CalcLadderCheckSum(CKRMXDoc* doc);
    void SetLadderCheckSum(CKRMXDoc* doc);
    DWORD krCalcLadderCheckSum(DownloadInfo* settings, CString block);
    // The block checksum of the program's code as its statements hold it
    // now; 0 for no document.
    DWORD CalcProgramCheckSum(CKRMXDoc* doc);
    // The word sum plus the CRC of a program block.
    DWORD BlockCheckSum(const CByteArray& bytes);
    void hash_makeCRC32table();
    DWORD hash_CRC32(const BYTE* bytes, DWORD length);

    // ---- after conversion ----------------------------------------------------------------
    int SetDESInstructions(CKRMXDoc* doc);
    // The display flags of the statements first..last only.
    int SetDESInstructions(CKRMXDoc* doc, int first, int last);
    int SaveAfterConversion(CKRMXDoc* doc);

    // ---- object code back to ladder --------------------------------------------------------
    CMnemonicArray* ConvertObjectToMnemonic(const CByteArray& code, CString* error = nullptr);
    CArray<CContact*, CContact*>* MakeContactsFromInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row,
                                                              CArray<tagOPERAND_INFO*>* operands);
    CTreeStack* ConvertMnemonicToParseTree(CMnemonicArray* list);
    int ContinueLadderBlock(CMnemonicArray* list, int index, int category);
    int CleanParseTreeStack(CTreeStack* trees, CWordStack* joins);
    CContactMemZoneArray* ConvertParseTreeToLadderBlock(CKRMXDoc* doc, CTreeStack* trees, CString& label);
    int ConvertParseTreeToLadder(CKRMXDoc* doc, CTreeStack* trees);
    int ConvertParseTreeToContactMemZone(CKRMXDoc* doc, CTreeStack* trees, CContactMemZoneArray* rows);
    int ConvertObject(CKRMXDoc* doc, CByteArray& code);
    static void DeleteParseTree(CParseTree* tree);
    static void DeleteParseTrees(CTreeStack* trees);
    // The step whose element the reverse conversion selects (-1 none): a
    // jump to a step shows it so.
    int getJumpStep() const { return m_JumpStep; }
    void setJumpStep(int step) { m_JumpStep = step; }

    // While a block is converted on the document's own statements, what
    // compaction and layout take out of rows or change is handed to its log;
    // null outside.
    kr::convert::CBlockLog* BlockLog() const { return m_BlockLog; }

    // The plug-in's instruction table the lines are read with; the editor
    // sets it whenever the plug-in gives a new one.
    const tagINSTRUCTION_TABLE* GetInstructionTable() const { return m_pInstructionTable; }
    void SetInstructionTable(const tagINSTRUCTION_TABLE* table) { m_pInstructionTable = table; }

private:
    CCustomDLL& Binding();
    // The first conditional jump at or after row to a pointer label that no
    // statement of the program carries: its cell and its operand as typed.
    // false when every jump from there on has its label.
    bool FindJumpWithoutLabel(CKRMXDoc* doc, int& column, int& row, CString& label);
    // The category of a mnemonic's table row, -1 when none; looked up once per
    // mnemonic and table.
    int InstructionCategory(const CString& mnemonic);
    // The first row of the mnemonic with that operand count.
    const tagINSTRUCTION_TABLE* FindInstructionRow(const CString& mnemonic, int operandCount);
    // The conversion facts of a statement (CContactMemZone::m_ConvertFacts),
    // learnt from its elements while it is unmodified; 0 for a modified one.
    int ConvertFacts(CContactMemZone* statement);
    // Appends the instruction list of a subtree to lines, with the most
    // loads it keeps open at once and the loads it leaves open; false when
    // too many are open (lines then hold a part of the list).
    bool ListOfTree(LadderOperation mode, CParseTree* node, CMnemonicArray& lines, int& open, int& peak, int* result,
                    CString* text);
    // Checks and encodes one line of an instruction list.
    int EncodeLine(CKRMXDoc* doc, const CString& line, CByteArray* code, CString* text);
    // Encodes one instruction whose row and operands are chosen already.
    int EncodeInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                          CByteArray* code, CString* text);
    // Lays converted rows out as the wrapping does first (compare cells off
    // the band edges, outputs at the right rail, the rail on each row);
    // whether they then fit the document's width.
    bool FitsTheRows(CKRMXDoc* doc, CContactMemZoneArray& rows);
    // Whether a mnemonic is a 32-bit instruction, asked once per mnemonic
    // while a conversion runs.
    bool IsDoubleWord(const CString& mnemonic);
    // The table row of an instruction word's code (its low 12 bits): the
    // first row with the code, null for none; indexed once per table.
    const tagINSTRUCTION_TABLE* RowOfCode(DWORD word);

    CLdrRoot& m_Editor;
    IConvertHost& m_Host;
    const tagINSTRUCTION_TABLE* m_pInstructionTable = nullptr;

    std::unordered_map<std::string, int> m_Categories;
    const tagINSTRUCTION_TABLE* m_CategoriesOf = nullptr;
    // The written forms of the instruction table's rows: row index and the
    // condition of the form.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> m_RowForms;
    const tagINSTRUCTION_TABLE* m_RowFormsOf = nullptr;
    std::vector<int> m_RowOfCode;
    const tagINSTRUCTION_TABLE* m_RowOfCodeOf = nullptr;
    // Set when the parse of a block is abandoned from inside the recursion.
    int m_ParseAbandoned = 0;
    int m_ParseDepth = 0;
    kr::convert::CBlockLog* m_BlockLog = nullptr;
    // Steps of all programs while a conversion runs; -1 outside one.
    int m_RunCapacity = -1;
    // What each distinct instruction line came to while a conversion runs.
    // The tables, the model and the function list stay as they are for the
    // length of a conversion.
    kr::convert::CLineMemo m_RunLines;
    bool m_RunLinesOn = false;
    std::unordered_map<std::string, bool> m_RunDoubleWords;
    // Tables of the program checksum.
    DWORD m_CrcTable[256] = {};
    std::unique_ptr<DWORD[]> m_CheckSumBuffer;
    int m_JumpStep = -1;
};
