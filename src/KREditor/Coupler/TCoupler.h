#pragma once
#include <memory>
#include <vector>

#include "Interface/FuncInfo.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "OnlineState.h"

class CCustomDLL;
class CProgressSink;
class CUndoBuffer;
class COnlineDialog;
class CBatchMonitorWindow;
class CParseTree;
class CMnemonic;
class CMnemonicArray;
class CTreeStack;
class CWordStack;
class CLadderConverter;
struct CCheckedLine;
struct tagOmComment;
struct tagLadderError;
struct DownloadInfo;
struct debug_information;
enum LadderOperation : int;

// The editor object: the one implementation of the editor interface. One
// exists per process; it owns the plug-in binding, the converter and the
// online state. The conversion operations and the analysis of instruction
// lines are the converter's: the editor object forwards them. Its editing,
// drawing and online operations are defined in Edit/, Draw/ and Online/,
// its key handling in Commands/.
class KREDITOR_API CTCoupler : public CEditorObject {
public:
    static constexpr int kAlarmRecords = COnlineState::kAlarmRecords;
    static constexpr int kFuncEntries = 16;

    CTCoupler();
    ~CTCoupler() override;

    // ---- the editor interface ----------------------------------------------
    void InitLadder(CKRMXDoc* doc, int mode) override;
    void InitPCChange(CKRMXDoc* doc) override;
    int QueMemWrite(CKRMXDoc* doc) override;
    CString LoadMessageString(UINT id) override;
    HINSTANCE GetCustomResource() override;
    CString PreAllocationOM(CString name) override;
    int isVariLabel(CString text) override;
    CString GetPLCName() override;
    int LoadLadder(CKRMXDoc* doc, CArchive& ar) override;
    int SaveLadder(CKRMXDoc* doc, CArchive& ar) override;
    int QuerySaveDocument(CKRMXDoc* doc) override;
    int LoadMonFile() override;
    int RemoteMonEntry() override;
    int OnKeyDown(CView* view, UINT key, UINT repeat, UINT flags) override;
    void OnChar(CView* view, UINT ch, UINT repeat, UINT flags) override;
    void CutBuffer(CView* view, int kind) override;
    void SetDaoPointer(CDaoDatabase* db) override;
    void OnLButtonDblClk(CView* view, UINT flags, CPoint point) override;
    void DrawElement(CDC* dc, CView* view, CRect rect, int& column, CContact* element) override;
    void DrawComment(CDC* dc, CView* view, CRect rect, CString key) override;
    void DrawSearchOrder(CView* view, int kind) override;
    int AnalyzeLadderBlock(CKRMXDoc* doc, int& first, int& last, int skipEmpty) override;
    int GetRowFromStep(int step, CView* view) override;
    int JumpToStep(int step, int mode) override;
    int HasFuncToolBar() override { return 1; }
    int ConvertLadder(CView* view) override;
    void OutputInsList(CView* view) override;
    int GetAllViewCapacity(CView* view) override;
    void RenumSteps(CView* view) override;
    void UndoSteps(CView* view, int steps) override;
    int GetSteps(CView* view) override;
    int ConvertObject(CKRMXDoc* doc, CByteArray& code) override;
    int QueryEditAllLdrConv() override;
    int QueryDownloadingAfterConversion(CKRMXDoc* doc) override;
    void SetMonitorDevices(CScrollView* view) override;
    int RunMonitor(CView* view) override;
    void UpdataMemTable() override;
    int GetPlcStatus() override;
    int SetReset(CString operand, int value) override;
    int ChangeValue(CString operand, CString value, int kind) override;
    int UpdateMonEntry(CView* view, CString operand, int index, int kind) override;
    int ConvertOperand(CString operand) override;
    OmKind GetDeviceKind(CString operand) override;
    CString GetOperandFloatRoundingString(CString text) override;
    int AddMonitor(CView* view, CString operand) override;
    void DeleteMonitor(CView* view, int index) override;
    int DblClickList(CView* view, int index) override;
    CString GetMonitorValueString(CView* view, int index) override;
    void UpdateMonitorStatus(CView* view) override;
    int GetBreakStep(CView* view) override;
    int GetProgramCapacity() override;
    CMenu* GetPopupMenu(CView* view) override;
    CString GetComment(CString key, int kind) override;
    void SetComment(CString key, CString comment, int kind) override;
    int IsCoveredByOtherWindow(HWND window) override;

    // ---- further operations of the editor object ---------------------------
    // Replaces rows first..last of the document (from the cursor where
    // negative; from row 0 without a view) by the rows, wrapped into bands of
    // the column count; 0, or the message id of the refusal. On success the
    // rows have moved into the document and the array is left empty.
    virtual int AddContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                                     CStringArray* numbers, int rowAbove, int first, int last);
    // Copies the block around rows first..last (from the cursor where
    // negative) into the rows with its continuation pairs joined; the
    // document stays as it is. 0, or the message id of the refusal.
    virtual int RemoveContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                                        CStringArray* numbers, int rowAbove, int checkModified, int first, int last);
    virtual void InsertLineAt(CContactMemZoneArray* rows, int index, int count);
    int CreateCommentFile(CString path) override;
    int QueryConversion(CKRMXDoc* doc, ConversionFor purpose) override;
    // The string id of the message for a failed link opening.
    virtual int GetCommOpenError(int result);

    // ---- program download ----------------------------------------------------
    // Runs on the download worker: opens the link, checks the controller's
    // model, sends the download package and records the checksum of every
    // program sent. 0 done; 7 failed, reported to the user. Progress goes to
    // the sink, 100 last.
    int Download(CKRMXView* view, CKRMXDoc* doc, CProgressSink* progress);
    // The remote reset (RUN), the link opened only when needed; 0 done.
    int RemoteReset();
    // Reads a whole file; 0, or -1 when there is no such file.
    int LoadConfig(CString path, CByteArray* data);
    int GetAllComment(CString pattern, CArray<tagOmComment>* comments) override;
    // Entry n is the comment of device number n of the class; one
    // transaction. 1 when it was written, 0 when nothing was.
    int SetAllComment(CString pattern, CStringArray* comments) override;
    virtual void ClearComment();
    // The canonical text of the plain device an operand names: index
    // register and digit group dropped, a bit of a word kept; empty when the
    // text is empty or does not parse.
    CString ExtractOM(CString operand);
    virtual int GetStepFromRow(int row, CView* view);
    virtual int GetIndexFromList(CListCtrl* list);
    // The list's rows as tab-separated lines on the clipboard; 0 done, -1 failed.
    int ListCopy(CListCtrl* list, int columns);
    virtual int IsTesting() { return m_Testing; }
    virtual void SetTest(int flag) { m_Testing = flag; }

    // ---- instruction line analysis and checks ------------------------------
    // Splits a line into its words, a quoted string operand being one word;
    // 0, or -1 for a quote that is misplaced or never closed.
    int AnalyzeInstruction(CStringArray& words, CString line);
    // Copies the row of a mnemonic (plain, 32-bit, pulse or compare form).
    int IsInstruction(CString mnemonic, tagINSTRUCTION_TABLE* row);
    // Finds the row of a line's words and parses its operands into new
    // records that the caller deletes; 0 with a message id when refused.
    int IsInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                      int* message = nullptr);
    int GetInstructionColumns(CStringArray& words);
    // Makes timer and counter operands of non-contact rows name their current value.
    void CheckAddress(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands);
    // 0 with the line in canonical form, else a message id or a model-limit code.
    int CheckInstruction(CString& line);
    // The words of a line that passed the checks as one line in canonical form.
    CString CanonicalLine(const CStringArray& words);
    // The check of CheckInstruction that keeps what it read for a caller that
    // encodes the line next; the line is upper-cased but not made canonical.
    int CheckInstructionLine(CString& line, CCheckedLine& checked);
    int CheckCombination(CStringArray* words);
    // What is wrong with an operand that the checks refuse (1103 or 1137).
    enum class OperandFault {
        None,
        OutOfRange,      // beyond its device's numbers in the device table
        ConstantWritten, // a constant where the instruction writes
        InputWritten,    // an input where the instruction writes
        SingleBit,       // a single bit where a word is taken
        DigitGroup,      // a digit group where a single bit is taken
        BitOfWord,       // a bit of a word where no bit is taken
        TooWide,         // a 32-bit value where 16 bits are taken
        KindNotTaken     // a device of a kind the place does not take
    };
    // The first operand of a line that the checks refuse for its place, as
    // typed, and why; None when no operand is at fault.
    OperandFault FindOperandFault(CString line, CString& operand);
    int CheckInstructionPropriety(CKRMXView* view, CString operand);
    int CheckDataInstruction(CKRMXView* view, CStringArray& words);
    int CheckFpgaInstruction(CStringArray* words);
    int CheckMotionControlInstruction(CStringArray* words);
    // -1 when the operand is a project variable of the wrong width for the mnemonic.
    int CheckVariOM(CString operand, CString mnemonic);
    int CheckInstructionVariOM(CString line);
    // The element under the view's cursor as a kind (its entry command) and a
    // line; moves the cursor to the first cell of a box.
    int QueryElement(CKRMXView* view, int& kind, CString& text, int row, int column);

    // ---- element entry at the cursor -----------------------------------------
    // Opens the instruction entry dialog for a kind (an element command, or
    // 0) and a key (0 for a command, 10 to edit the element under the
    // cursor, else the typed character); the dialog's result, or 2 when
    // nothing was opened.
    int InputLadder(int kind, CKRMXDoc* doc, CKRMXView* view, char key);
    // 1 when the ladder block around the row is tied to continuation rows.
    BOOL IsConnect(CKRMXDoc* doc, int row);
    // 1 when the element's operand names a device that carries comments.
    BOOL HasComment(CContact* element);
    // 1 when every cell of the row from the index on is empty.
    BOOL IsNextOfCursorBlank(CContactMemZone* row, int cell);
    // Records the ladder block of the cursor row (with the row above) in the
    // current undo record before it changes.
    void AddLadderBlockToUndoBuffer(CKRMXView* view, int withRowAbove);
    // The device comment of the element or label under the cursor: 1 stored,
    // 2 nothing done or cancelled, 0 when the element takes no comment.
    int InputComment(CKRMXDoc* doc, CKRMXView* view);
    // The device comment of an operand just entered: 0 stored, else -1.
    int InputCommentBeforeIns(CKRMXDoc* doc, CKRMXView* view, CString operand);

    // ---- placing an entered element ------------------------------------------
    // Writes one element at the view's cursor inside one undo record: 1
    // placed, 0 refused (after its message), and a refusal leaves neither the
    // record nor a row added for it. text is the operand (with a set value)
    // for contacts and coils, the whole line for instructions, the label for
    // symbol 0, a count or continuation number for lines.
    int SetToContactMemZone(CKRMXView* view, LadderSymbol symbol, CString text, int orFlag);
    int SetContact(CKRMXView* view, LadderSymbol symbol, CString operand, int orFlag);
    int SetCoil(CKRMXView* view, CString text, LadderSymbol symbol);
    int SetLabel(CKRMXView* view, CString label);
    int SetDataInstruction(CKRMXView* view, LadderSymbol symbol, CString line, int orFlag);
    int SetHorizontalLine(CKRMXView* view, int count);
    int SetVerticalLine(CKRMXView* view, int count, int unused);
    int SetContinuationLine(CKRMXView* view, CString label);
    // 1 while the running entry added a row above the program's last row.
    int IsLineAppended() const { return m_AppendedLine; }

    // ---- grid primitives -----------------------------------------------------
    void InsertColumnAt(CContactMemZoneArray* rows, CPoint point);
    void InsertColumnSecurely(CContactMemZoneArray* rows, CPoint point, int columns);
    void ShiftCompareIns(CContactMemZoneArray* rows, int columns);
    void MoveOutputToNextRPR(CContactMemZoneArray* rows, int columns);
    CContact* GetMostRightElement(CContactMemZone* row, int& start, int& end);
    int ShouldPlaceNextToRPR(int symbol);
    void ConnectVerticalLine(CContactMemZoneArray* rows, int row);
    int IsBlankLine(CContactMemZone* row);
    void ClearContact(CContactMemZoneArray* rows, CPoint point);
    void CopyLadderBlock(CContactMemZoneArray* destination, int at, CContactMemZoneArray* source, int from, int count);

    // ---- continuation rows ----------------------------------------------------
    int HasContinuationLines(CContactMemZoneArray* rows, int first = -1, int last = -1);
    void GetParametersToShift(CContactMemZoneArray* rows, int& outgoing, int& endRow, int checkModified);
    void AdjustShiftingLines(CContactMemZoneArray* rows, int outgoing, int& endRow, CPoint& point);
    int ClearContinuationLineNext(CKRMXDoc* doc, CContactMemZoneArray* rows, int outgoing, int& endRow,
                                  CStringArray* numbers);
    void ShiftRungElementsUnderEndLine(CContactMemZoneArray* rows, int outgoing, int endRow, CPoint& point,
                                       int pointBelow);

    // ---- document and view operations ----------------------------------------
    // Steps the device number of the operand under the cursor by one device
    // (up when non-zero).
    void IncrementAndDecrementOM(CKRMXView* view, int up);
    // Marks the statements of the ladder block around the row as modified;
    // always 0.
    int SetModifiedLadderBlock(CKRMXDoc* doc, int row);
    // Tells the controller what the environment is about to do; 0, or the
    // failing link or send result.
    int NotifyWorkingContent(BYTE content);
    void MoveCursorToOrigin(CKRMXView* view);
    void MoveCursorToEnd(CKRMXView* view);
    void MoveScrollbarWithCursor(CKRMXView* view);
    // Upper-cases a non-empty text in place; always 0.
    int IsDevice(CString& text);
    // Empties the view's search order unless the view shows it.
    void SearchResultClear(CKRMXDoc* doc, CKRMXView* view);

    // ---- cursor, selection and block questions ----------------------------------
    // Tab and Shift+Tab: the next or previous element head or labelled row.
    void MoveCursorToNextSymbol(CKRMXView* view);
    void MoveCursorToPrevSymbol(CKRMXView* view);
    // Moves the selection's moving end rows by delta from the cursor row.
    void SetEndPoint(CView* view, int column, int delta);
    void ClearSelectionFlags(CKRMXView* view);
    // 1 when a statement of the view waits for conversion.
    int IsNotConverted(CView* view);
    // kind 1 copy, 2 cut or delete, 3 paste: 1 go ahead, 0 stop.
    int IsQueryBlockOperation(int kind);

    // ---- cut, copy and paste -----------------------------------------------------
    // kind 1 copy, 2 cut.
    void CutCopy(CKRMXView* view, int kind);
    void Paste(CKRMXView* view);
    void CopyLine(CKRMXView* view, CKRMXDoc* doc);
    void PasteLine(CKRMXView* view, CKRMXDoc* doc);
    void CopyLadderBlock(CKRMXView* view, CKRMXDoc* doc);
    // Collects the device comments of an element, or of a statement's cells
    // and label, into the application's cut buffer.
    void AddComment2CutBuffer(CKRMXDoc* doc, CContact* element);
    void AddComment2CutBuffer(CKRMXDoc* doc, CContactMemZone* statement);
    void PasteCommentFromCutBuffer(CKRMXDoc* doc);

    // ---- deleting ------------------------------------------------------------------
    // key 8 Backspace, 46 Delete.
    void DeleteElement(CKRMXView* view, int key);
    void DeleteVerticalLines(CView* view, int rows);
    // 1 when something was deleted.
    int DeleteHorizontalLines(CView* view, int cells);
    void DeleteBlock(CKRMXView* view);
    void DeleteLine(CKRMXView* view, CKRMXDoc* doc, int unused);
    void DeleteLines(CKRMXView* view, CKRMXDoc* doc);
    void DeleteLadderBlock(CKRMXView* view, CKRMXDoc* doc);
    void DeleteFromCursor(CKRMXView* view, CKRMXDoc* doc);
    void DeleteUntilCursor(CKRMXView* view, CKRMXDoc* doc);
    void DeleteVerticalLineInBlock(CKRMXView* view, CKRMXDoc* doc);
    // The controller steps the selected rows hold: 6 go on, 7 declined.
    int GetDeletionStep(CKRMXView* view, int& first, int& end);

    // ---- reuse edit ------------------------------------------------------------------
    // Copies the block at the cursor below itself and opens the entry of each
    // of its elements in turn.
    void Ryuyou(CKRMXView* view, CKRMXDoc* doc);

    // ---- rows and steps ----------------------------------------------------------
    // The statement that holds the step, searched from the end; -1 (all
    // bits) when no numbered statement lies at or before it.
    unsigned long SearchStepNo(CKRMXDoc* doc, unsigned long step);
    // Appends the statements of the ladder block of the row; 1, or 0 for no
    // view, no array or a row outside the program.
    int GetLadderBlock(CKRMXView* view, int row, CContactMemZoneArray* out);
    // 1 when the instruction of the cell writes its operand.
    int IsDistination(CKRMXDoc* doc, int column, int row);

    // ---- the search order --------------------------------------------------------
    // Appends the ladder block of a hit to the view's search order and puts
    // the cursor on the hit there.
    void AddSearchOrder(CKRMXView* view, int row, int column);
    // Finds the next use of the device (or label) at the cursor upwards
    // (type 1) or downwards (type 2), adds its block to the search order and
    // shows it there. Each further call goes on from the block after (or
    // above) the last hit until a key or a click starts it afresh.
    void UpperAndUnderSearch(CKRMXView* view, int type);
    void SetCursorToSearchedOM(CKRMXView* view, int column, int row, CContactMemZoneArray* block);
    // Shows the search order keeping the cursor, its statement at the top.
    void DrawSearchOrderAndSetCursor(CKRMXView* view);
    // The cursor on a row of what the view shows, that statement at the top.
    void SetSearchDisplayPosition(CKRMXView* view, int row);
    // Shows in the status bar which statements the view shows.
    void RenewalStatus(CKRMXDoc* doc, CView* view);

    // ---- object code back to ladder ----------------------------------------------
    // The instruction list of object code, owned by the caller; null for code
    // that cannot be read, with the reason in the error text when given.
    CMnemonicArray* ConvertObjectToMnemonic(const CByteArray& code, CString* error = nullptr);
    // The elements of one instruction line, owned by the caller; null for a
    // block or branch instruction (the row tells its category) or a line
    // that is neither an instruction nor a label.
    CArray<CContact*, CContact*>* MakeContactsFromInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row,
                                                              CArray<tagOPERAND_INFO*>* operands);
    // One parse tree per ladder block, owned by the caller (free it with
    // DeleteParseTrees); null after a message.
    CTreeStack* ConvertMnemonicToParseTree(CMnemonicArray* list);
    // 1 when the line at index (after an output) continues the block.
    int ContinueLadderBlock(CMnemonicArray* list, int index, int category);
    int CleanParseTreeStack(CTreeStack* trees, CWordStack* joins);
    CContactMemZoneArray* ConvertParseTreeToLadderBlock(CKRMXDoc* doc, CTreeStack* trees, CString& label);
    // Puts the blocks of the trees in front of the document's statements; 1
    // when every tree was put in.
    int ConvertParseTreeToLadder(CKRMXDoc* doc, CTreeStack* trees);
    // Lays the trees out into rows of the array; always 0.
    int ConvertParseTreeToContactMemZone(CKRMXDoc* doc, CTreeStack* trees, CContactMemZoneArray* rows);
    // A tree of the reverse conversion together with the elements of its
    // leaves, which belong to the conversion.
    static void DeleteParseTree(CParseTree* tree);
    static void DeleteParseTrees(CTreeStack* trees);

    // ---- creation, binding, texts and resources ----------------------------
    // Takes ownership of the binding; one held before is not deleted.
    void SetCustomDLL(CCustomDLL* binding) { m_pCustomDLL = binding; }
    CCustomDLL* GetCustomDLL() const override { return m_pCustomDLL; }
    void InitInsTable();
    const tagINSTRUCTION_TABLE* GetInstructionTable() const;
    // A text of the current resource chain, without switching modules.
    CString LoadStr(UINT id);
    // Runs the link's run-state change, opening the link only when needed.
    int ChangePlcStatus(int state);

    // ---- program files -------------------------------------------------------
    int SaveLadderProgram(CKRMXDoc* doc, CArchive& ar);
    int LoadLadderProgram(CKRMXDoc* doc, CArchive& ar);
    int LoadOldLadder(CKRMXDoc* doc, CString path);
    int LoadOldComment(CKRMXDoc* doc, CString path);
    int LoadOldParameter(CKRMXDoc* doc, CString path);
    // Numbers the continuation pairs of the document 0, 1, 2, ... in order.
    void RenumContinuationNumber(CKRMXDoc* doc);

    // ---- conversion: ladder blocks ---------------------------------------------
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

    // ---- conversion: ladder to parse tree to instruction list ------------------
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

    // ---- conversion: instruction list to object code ---------------------------
    int ConvertMnemonicToObject(CKRMXDoc* doc, CMnemonicArray* lines, CByteArray* code, CString* text);
    int ConvertInstruction(CKRMXDoc* doc, CStringArray* words, CByteArray* code, CString* text);
    using CLdrRoot::ConvertOperand;
    // The operand kind of the object code, its values appended; 0 with the
    // error set on failure.
    WORD ConvertOperand(tagOPERAND_INFO* operand, WORD attr, CWordArray* values, int& error);
    int ConvertLabel(CString text, CByteArray* code);
    int GetFuncNo(CString name);

    // ---- conversion: driver ------------------------------------------------------
    int ConvertLadderBlock(CKRMXView* view, int& first, int& last, tagLadderError* error);
    int IsRestModified(CKRMXDoc* doc, int& row, int* removed);
    void SetModefiedRange(CKRMXDoc* doc, int& first, int& end);
    // Sends the changed steps to the running controller after asking: the
    // steps first..oldEnd-1 of the controller's program are replaced by the
    // view's code from first to newEnd. 0 when declined or done; -1 refused
    // (not the serial link), no link or a failed transfer; -2 the
    // controller's program is not the one last downloaded. Every failure is
    // reported. written tells whether the controller took the change.
    virtual int DownloadDuringRun(CKRMXView* view, int first, int oldEnd, int newEnd, bool* written = nullptr);
    // The first row of the block after the given row's block; -1 after the last.
    int GetNextBlockRow(int row, CView* view);

    // ---- conversion: steps, capacity and checksums ------------------------------
    int GetCurrentCapacity(CKRMXView* view);
    int GetOtherViewCapacity(CKRMXView* view);
    DWORD CalcLadderCheckSum(CKRMXDoc* doc);
    void SetLadderCheckSum(CKRMXDoc* doc);
    DWORD krCalcLadderCheckSum(DownloadInfo* settings, CString block);
    // The block checksum of the program's code as its statements hold it
    // now, which the start of monitoring compares with the controller's.
    DWORD CalcProgramCheckSum(CKRMXDoc* doc);
    void hash_makeCRC32table();
    DWORD hash_CRC32(const BYTE* bytes, DWORD length);

    // ---- after conversion -----------------------------------------------------
    int SetDESInstructions(CKRMXDoc* doc);
    int SaveAfterConversion(CKRMXDoc* doc);

    // ---- monitoring: the cycle -----------------------------------------------
    // Registers the monitored elements with the controller as entry frames;
    // 0, or the result of the first frame that failed.
    int MonitorDataTransmit();
    // Sends one frame's entries; 0, 1210 when the link failed, -10 when the
    // request cannot be built.
    int MonitorDataTransmitItem(CStringArray& list, int frame);
    // Reads every frame that holds elements, stopping at the first failure.
    int RequestMonitorData();
    // One frame's values into its elements, with the repaint of what
    // changed; 0, or 1210 when the exchange failed. A reply that came
    // damaged is dropped and counted, and the elements keep their values.
    int RequestMonitorDataItem(int frame);
    void UpdateBatchMonitor(CKRMXView* view, int k);
    void InvalidateAllEntryMultiMonitor();
    void InvalidateAllEntryMonitor(CKRMXDoc* doc);
    void InvalidateAllMonitoringRect(CKRMXDoc* doc, CRect rect);
    // Replies dropped because they came damaged or did not answer what was
    // registered.
    int GetDroppedReplies() const { return m_Online.m_DroppedReplies; }

    // ---- monitoring: the monitored devices ----------------------------------------
    // The index of the entry that carries the device (one found or the
    // first added); -1 when the text names nothing that is read.
    int AddMonitorOperand(CStringArray* list, CString text);
    int AddMonitorOperand2(CStringArray* list, CString operand, CContact* element);
    BOOL IsSameArea(CStringArray* list, int index, tagOPERAND_INFO* info);
    int GetMonitorType(const tagINSTRUCTION_TABLE* row, DWORD operandBit);
    void SetMonEntry(CKRMXView* view);

    // ---- monitoring: start, program check and stop ----------------------------
    // 0 when monitoring may start; 1 after a communication message; -1
    // without a project identity; 2 when the controller runs another program.
    int QueryMonitor(CKRMXView* view);
    // Starts monitoring the view as its commands do: with the check, the
    // start refusals of the multi-monitor manager and the program check
    // first, and the entries of a view of the same document taken over;
    // without it, from the offer to save the document on. 0 when the view
    // monitors; otherwise the refusal (100, 101), the program check's
    // result or 3 when the document was not converted.
    int StartMonitor(CKRMXView* view, int checked);
    void MonitorOn(CKRMXView* view, int reload);
    void MonitorOff(CKRMXView* view, int unused);
    void MonitorAllOff(CKRMXView* unused);

    // ---- run control and the online dialogs --------------------------------------
    void RemoteOperation(CKRMXView* view);
    using CLdrRoot::ChangeValue;
    using CLdrRoot::SetReset;
    void SetReset(CKRMXView* view, CString operand);
    void ChangeValue(CKRMXView* view, CString operand);
    void DirectDeviceTest(CKRMXView* view, CString operand);
    // Clears the controller's devices after asking: mode 0 keeps the latched
    // ranges, 1 clears them too. The link is left as it was found.
    void OmAllClear(int mode) override;
    // Ends all monitoring and clears the controller's data memory after
    // asking; the link is closed afterwards.
    void DataAllClear() override;
    void CreateBatchMonitorDialog(CKRMXView* view);
    // The online dialog that runs now, so that the end of monitoring can
    // close it; null when none runs.
    void SetOpenDialog(COnlineDialog* dialog) { m_Online.m_pOpenDialog = dialog; }
    COnlineDialog* GetOpenDialog() const { return m_Online.m_pOpenDialog; }
    // The batch monitor window that opened the value dialog now running: the
    // set/reset dialog makes it active again when the user closes it. A
    // window that goes clears it.
    void SetValueDialogOpener(CBatchMonitorWindow* window) { m_Online.m_pValueDialogOpener = window; }
    CBatchMonitorWindow* GetValueDialogOpener() const { return m_Online.m_pValueDialogOpener; }
    // The trigger kind (0 none, 1 rising, 2 falling edge) and its device.
    void GetTrigger(int& kind, CString& device) const
    {
        kind = m_Online.m_Trigger;
        device = m_Online.m_TriggerDevice;
    }

    // ---- break points, step run and the trigger -----------------------------------
    // Toggles the break point of the statement at the cursor; 0, or the
    // message id that was shown.
    int SetBreakPoint(CKRMXView* view);
    // Toggles a step in the controller's break steps (-1: only reads them
    // and marks the statements, -2: clears them all); 0, or a message id.
    int ChangeStepBreak(CKRMXView* view, long step);
    // Marks the statements whose steps the table lists and redraws the view.
    void SetBreakSteps(CKRMXView* view, debug_information* table);
    // The statement that holds the cursor row (the first of a continued one).
    CContactMemZone* GetContactMemZoneAtCursor(CKRMXView* view);
    // One instruction of debug run; 0, or the plug-in's code after message.
    int StepRun(CKRMXView* view);
    // The step of the statement after the one holding the step; 0 for none.
    unsigned long GetNextStep(CKRMXView* view, unsigned long step);
    // The bit device under the cursor as the edge trigger; 0, or 1100.
    int RisingTrigger(CKRMXView* view);
    int FallingTrigger(CKRMXView* view);
    void SetTrigger(CKRMXView* view, int kind, CString operand);

    // ---- monitor entries ---------------------------------------------------------
    // The operand of the element at a point of the view (document
    // coordinates); empty when there is none.
    CString GetCurrentMonitorOperand(CKRMXView* view, CPoint point);
    int AddMonEntry(CKRMXView* view);
    int AddMonEntry(CKRMXView* view, CString operand);
    void EnterMonitorOperands(CKRMXView* view, CContact* element);
    int RemoveMonEntry(CKRMXView* view, int index);
    void RemoveAllMonEntry(CKRMXView* view);
    int LoadMonEntry(CKRMXView* view);
    int SaveMonEntry(CKRMXView* view);

    // ---- drawing of elements, boxes, texts and values ------------------------
    // The vertical connections on the cell's left edge; the two extents reach
    // into the comment area below and the text line above.
    void DrawBranch(CDC* dc, CRect rect, CContact* element, int commentHeight, int upperExtension);
    void DrawContact(CDC* dc, CView* view, CRect rect, CContact* element);
    void DrawCoil(CDC* dc, CView* view, CRect rect, CContact* element);
    void DrawHorizontalLine(CDC* dc, CRect rect, CContact* element);
    void DrawContinuationLine(CDC* dc, CRect rect, CContact* element);
    // Vertical connections come from the branch bits; this draws nothing.
    void DrawVerticalLine(CDC* dc, CRect rect, CContact* element);
    // Instruction box and compare contact cells; the column is left as it is.
    void DrawDataInstruction(CDC* dc, CView* view, CRect rect, int& column, CContact* element);
    // The break in the left rail below an MCR instruction.
    void DrawDataMCRInstruction(CDC* dc, CView* view, CRect rect, unsigned long color);
    // The point size at which the text fits the width: the selected font's
    // when it fits already, never below 1.
    int GetAdjustedFont(CDC* dc, CString text, int width);
    // Writes the text at (x, y) in the given size (0 or less: fitted); an
    // opaque one is right-aligned in the width on the window colour.
    void DrawTextByAdjustedFont(CDC* dc, int x, int y, CString text, int width, int size, int bkMode);
    // 1 when a double-byte character starts at the byte index.
    int IsLeadByte(CString text, int index);
    // The device comment of the element's operand under the cell.
    void DrawComment(CDC* dc, CView* view, CRect rect, CContact* element);
    // The monitored value of the element as the view shows it.
    CString GetMonitorValueString(CView* view, CContact* element);
    // The monitored device of an operand (without its index register), or
    // empty when the operand names no device that is monitored.
    CString GetMonitorDevice(CString operand, tagOPERAND_INFO* info);

    // Set by the first cell of an MC instruction; the next last box cell
    // drawn while monitoring shows the MC state. Cleared for each statement.
    int m_MCHighlight = 0;

    // ---- accessors -----------------------------------------------------------
    CUndoBuffer* GetUndoBuffer() const override { return m_pUndoBuffer; }
    void SetUndoBuffer(CUndoBuffer* undo) override { m_pUndoBuffer = undo; }
    CDaoDatabase* GetCommentDB() const { return m_pCommentDB; }
    DWORD GetPlcScan() const { return m_Online.m_PlcScan; }
    WORD GetCurrentStatus() const override { return m_Online.m_CurrentStatus; }
    WORD GetPlcErrorCode() const { return m_Online.m_PlcErrorCode; }
    int GetPlcErrorStep() const { return m_Online.m_PlcErrorStep; }
    WORD GetAlarmInfoNum() const { return m_Online.m_AlarmCount; }
    // Record n of 0..15; none outside.
    tagALARM_INFO* GetAlarmInfo(int n) { return n >= 0 && n < kAlarmRecords ? &m_Online.m_Alarms[n] : nullptr; }
    // The step whose element the reverse conversion selects (-1 none).
    int getJumpStep() const;
    void setJumpStep(int step);
    CArray<tagFuncInfo>& GetFuncInfoList() override { return m_FuncInfo; }
    CArray<CContact*, CContact*>& GetMonitorEntries() { return m_Online.m_MonitorEntries; }
    COnlineState& Online() { return m_Online; }
    void OnCommandViewFuncToolBar(CMenu* menu);
    void OnUpdateViewFuncToolBar(CCmdUI* ui);

    // Copy of the application's input mode (1 insert, 0 overwrite) for the
    // running element entry.
    int m_InputMode = 0;

protected:
    // The binding, or an unbound one that answers every call with its default.
    CCustomDLL& Binding();
    // An operand as the device it names: a project variable's device, upper case.
    CString OperandDevice(const CString& operand);
    // The line check, keeping what it read.
    int CheckLine(CString& line, CCheckedLine& checked);
    // The row and the operands it chose with the place of each operand checked.
    int CheckCombination(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands);
    // The hardware and motion-control limits of the model for a line whose
    // operands are parsed.
    int CheckModelLimits(CStringArray& words, const CArray<tagOPERAND_INFO*>& operands);
    // Stores a typed operand: a project variable as its device with the
    // typed name beside it, anything else upper-cased.
    void StoreOperand(CContact* cell, const CString& typed);
    int m_AppendedLine = 0;
    // The block rows an edit at the cursor starts from, where not given.
    void BlockRowsAtCursor(CKRMXView* view, int rowAbove, int& first, int& last);

    CArray<tagFuncInfo> m_FuncInfo;
    CCustomDLL* m_pCustomDLL = nullptr;
    CMenu* m_pContextMenu;
    CDaoDatabase* m_pCommentDB = nullptr;
    CUndoBuffer* m_pUndoBuffer = nullptr;
    int m_Testing = 0;
    // The controller and the monitoring as the online operations know them.
    COnlineState m_Online;

    // A cell taken out of the rows being laid out: freed, or retired to the
    // block log while the converter has one open.
    void FreeCell(CContact* cell);

public:
    // The converter that does the conversion operations above and keeps
    // their working state.
    CLadderConverter& Converter() { return *m_pConverter; }

private:
    // What the converter asks of this object.
    class CConvertLink;
    std::unique_ptr<CConvertLink> m_pConvertLink;
    std::unique_ptr<CLadderConverter> m_pConverter;
};
