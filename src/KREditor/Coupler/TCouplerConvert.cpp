// The conversion operations of the editor object: the converter it owns
// does them.
#include <utility>

#include "ConvertLink.h"
#include "KREditor/Convert/LadderConverter.h"
#include "TCoupler.h"

// Passes the conversion calls of the editor object on to the converter held in m_pConverter, which
// does the work between ladder cells, parse trees, mnemonics and object code. Arguments, results
// and reference parameters go through without a check, so the converter alone decides what null or
// bad input does. m_pConverter is dereferenced untested and must exist before a call, except for
// DeleteParseTree and DeleteParseTrees, which reach static functions. Control usually runs in
// stages, as in JumpToStep: code to mnemonics, mnemonics to parse trees, trees to rows, with the
// jump step set beforehand and reset afterwards.
int CTCoupler::AnalyzeLadderBlock(CKRMXDoc* doc, int& first, int& last, int skipEmpty)
{
    // first and last are input and result at once. GetLadderBlock puts the same row in both, reads
    // the bounds of the surrounding block back, and checks them against the document before using
    // them.
    return m_pConverter->AnalyzeLadderBlock(doc, first, last, skipEmpty);
}

int CTCoupler::ConvertLadder(CView* view) { return m_pConverter->ConvertLadder(view); }

void CTCoupler::OutputInsList(CView* view) { m_pConverter->OutputInsList(view); }

int CTCoupler::GetAllViewCapacity(CView* view) { return m_pConverter->GetAllViewCapacity(view); }

void CTCoupler::RenumSteps(CView* view) { m_pConverter->RenumSteps(view); }

void CTCoupler::UndoSteps(CView* view, int steps) { m_pConverter->UndoSteps(view, steps); }

int CTCoupler::GetSteps(CView* view) { return m_pConverter->GetSteps(view); }

// The object code comes back through the code reference, so the return value is free to report the
// outcome.
int CTCoupler::ConvertObject(CKRMXDoc* doc, CByteArray& code) { return m_pConverter->ConvertObject(doc, code); }

int CTCoupler::AnalyzeInstruction(CStringArray& words, CString line)
{
    return m_pConverter->AnalyzeInstruction(words, line);
}

int CTCoupler::IsInstruction(CString mnemonic, tagINSTRUCTION_TABLE* row)
{
    return m_pConverter->IsInstruction(mnemonic, row);
}

// The records placed in operands are heap objects that pass to the caller. IsDistination deletes
// each of them after the call, before it looks at the result, so a failed lookup must be cleaned
// up in the same way. It also passes null for message when it wants no message.
int CTCoupler::IsInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                             int* message)
{
    return m_pConverter->IsInstruction(words, row, operands, message);
}

int CTCoupler::GetInstructionColumns(CStringArray& words) { return m_pConverter->GetInstructionColumns(words); }

void CTCoupler::CheckAddress(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands)
{
    m_pConverter->CheckAddress(words, row, operands);
}

// The caller owns the returned list and must be ready for null: JumpToStep keeps it in a
// unique_ptr and stops when there is none. The decoding also depends on the jump step in force at
// the time of the call, so that value has to be set first.
CMnemonicArray* CTCoupler::ConvertObjectToMnemonic(const CByteArray& code, CString* error)
{
    return m_pConverter->ConvertObjectToMnemonic(code, error);
}

CArray<CContact*, CContact*>* CTCoupler::MakeContactsFromInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row,
                                                                     CArray<tagOPERAND_INFO*>* operands)
{
    return m_pConverter->MakeContactsFromInstruction(words, row, operands);
}

// Ownership of the result has two layers. The caller frees the trees with DeleteParseTrees and
// then the stack object itself; JumpToStep does the second through a unique_ptr. Null means that
// no trees could be made.
CTreeStack* CTCoupler::ConvertMnemonicToParseTree(CMnemonicArray* list)
{
    return m_pConverter->ConvertMnemonicToParseTree(list);
}

int CTCoupler::ContinueLadderBlock(CMnemonicArray* list, int index, int category)
{
    return m_pConverter->ContinueLadderBlock(list, index, category);
}

int CTCoupler::CleanParseTreeStack(CTreeStack* trees, CWordStack* joins)
{
    return m_pConverter->CleanParseTreeStack(trees, joins);
}

CContactMemZoneArray* CTCoupler::ConvertParseTreeToLadderBlock(CKRMXDoc* doc, CTreeStack* trees, CString& label)
{
    return m_pConverter->ConvertParseTreeToLadderBlock(doc, trees, label);
}

int CTCoupler::ConvertParseTreeToLadder(CKRMXDoc* doc, CTreeStack* trees)
{
    return m_pConverter->ConvertParseTreeToLadder(doc, trees);
}

// Fills rows with newly laid out statements that belong to the caller; JumpToStep reads them and
// deletes each one. A statement may need several rows, so index i in the array stands for the
// document row of the statement plus i.
int CTCoupler::ConvertParseTreeToContactMemZone(CKRMXDoc* doc, CTreeStack* trees, CContactMemZoneArray* rows)
{
    return m_pConverter->ConvertParseTreeToContactMemZone(doc, trees, rows);
}

// Calls a static function, so a tree can be freed without going through m_pConverter.
void CTCoupler::DeleteParseTree(CParseTree* tree) { CLadderConverter::DeleteParseTree(tree); }

// Frees the trees but leaves the stack object to its owner. JumpToStep relies on this, as its
// unique_ptr still deletes the stack afterwards.
void CTCoupler::DeleteParseTrees(CTreeStack* trees) { CLadderConverter::DeleteParseTrees(trees); }

int CTCoupler::IsContinueToUpper(CKRMXDoc* doc, int row) { return m_pConverter->IsContinueToUpper(doc, row); }

int CTCoupler::IsContinueToLower(CKRMXDoc* doc, int row) { return m_pConverter->IsContinueToLower(doc, row); }

int CTCoupler::IsEmptyLine(CKRMXDoc* doc, int row) { return m_pConverter->IsEmptyLine(doc, row); }

int CTCoupler::GetLabelPosition(CKRMXDoc* doc, int first, int last)
{
    return m_pConverter->GetLabelPosition(doc, first, last);
}

int CTCoupler::CheckLabelPosition(CKRMXDoc* doc, int first, int last, tagLadderError* error)
{
    return m_pConverter->CheckLabelPosition(doc, first, last, error);
}

int CTCoupler::CheckConnection(CContactMemZoneArray* block, tagLadderError* error)
{
    return m_pConverter->CheckConnection(block, error);
}

void CTCoupler::CompressCM(CContactMemZoneArray* block) { m_pConverter->CompressCM(block); }

void CTCoupler::MoveInlineComment(CKRMXDoc* doc, int first, int last)
{
    m_pConverter->MoveInlineComment(doc, first, last);
}

// from and to are non-const references, so a change the converter makes to either point is seen by
// the caller. Pass copies if the original points are still needed.
CParseTree* CTCoupler::ConvertDocumentToParseTree(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                                  tagLadderError* error)
{
    return m_pConverter->ConvertDocumentToParseTree(block, from, to, result, error);
}

CParseTree* CTCoupler::ConvertOr(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                 tagLadderError* error, int mustSplit)
{
    return m_pConverter->ConvertOr(block, from, to, result, error, mustSplit);
}

CParseTree* CTCoupler::ConvertAnd(CContactMemZoneArray* block, CPoint& from, CPoint& to, int* result,
                                  tagLadderError* error)
{
    return m_pConverter->ConvertAnd(block, from, to, result, error);
}

int CTCoupler::FindBranchToBelow(CContactMemZoneArray* block, CPoint* to, CPoint* from, int* junction,
                                 tagLadderError* error)
{
    return m_pConverter->FindBranchToBelow(block, to, from, junction, error);
}

CMnemonicArray* CTCoupler::ConvertParseTreeToMnemonic(LadderOperation mode, CParseTree* node, int* result,
                                                      CString* text)
{
    return m_pConverter->ConvertParseTreeToMnemonic(mode, node, result, text);
}

CString CTCoupler::GetMnemonic(int mode, CArray<CContact*, CContact*>* cells)
{
    return m_pConverter->GetMnemonic(mode, cells);
}

void CTCoupler::SetPushPop(CMnemonicArray* lines, int from) { m_pConverter->SetPushPop(lines, from); }

void CTCoupler::ConvertPopToRead(CMnemonicArray* lines, int from) { m_pConverter->ConvertPopToRead(lines, from); }

int CTCoupler::CheckContinuousLD(CMnemonicArray* lines) { return m_pConverter->CheckContinuousLD(lines); }

int CTCoupler::IsAndEquivarentMnemonic(CMnemonic* line) { return m_pConverter->IsAndEquivarentMnemonic(line); }

int CTCoupler::IsOutEquivarentMnemonic(CMnemonic* line) { return m_pConverter->IsOutEquivarentMnemonic(line); }

// first and last can come back changed, like the bounds in AnalyzeLadderBlock, so read them again
// after the call.
int CTCoupler::OutputLadderBlock(CKRMXView* view, int& first, int& last, std::vector<CString>& lines)
{
    return m_pConverter->OutputLadderBlock(view, first, last, lines);
}

CString CTCoupler::GetInstructionString(const DWORD* word) { return m_pConverter->GetInstructionString(word); }

int CTCoupler::ConvertMnemonicToObject(CKRMXDoc* doc, CMnemonicArray* lines, CByteArray* code, CString* text)
{
    return m_pConverter->ConvertMnemonicToObject(doc, lines, code, text);
}

int CTCoupler::ConvertInstruction(CKRMXDoc* doc, CStringArray* words, CByteArray* code, CString* text)
{
    return m_pConverter->ConvertInstruction(doc, words, code, text);
}

// The return value is the converted word itself, so a failure has to be read from error.
WORD CTCoupler::ConvertOperand(tagOPERAND_INFO* operand, WORD attr, CWordArray* values, int& error)
{
    return m_pConverter->ConvertOperand(operand, attr, values, error);
}

int CTCoupler::ConvertLabel(CString text, CByteArray* code)
{
    // text is already this function's own copy, so it is moved on to spare a second one. It must
    // not be read after this call.
    return m_pConverter->ConvertLabel(std::move(text), code);
}

int CTCoupler::GetFuncNo(CString name) { return m_pConverter->GetFuncNo(std::move(name)); }

int CTCoupler::ConvertLadderBlock(CKRMXView* view, int& first, int& last, tagLadderError* error)
{
    return m_pConverter->ConvertLadderBlock(view, first, last, error);
}

// row is a reference and removed a pointer, so both can carry results back besides the return
// value.
int CTCoupler::IsRestModified(CKRMXDoc* doc, int& row, int* removed)
{
    return m_pConverter->IsRestModified(doc, row, removed);
}

void CTCoupler::SetModefiedRange(CKRMXDoc* doc, int& first, int& end)
{
    m_pConverter->SetModefiedRange(doc, first, end);
}

int CTCoupler::GetCurrentCapacity(CKRMXView* view) { return m_pConverter->GetCurrentCapacity(view); }

int CTCoupler::GetOtherViewCapacity(CKRMXView* view) { return m_pConverter->GetOtherViewCapacity(view); }

DWORD CTCoupler::CalcLadderCheckSum(CKRMXDoc* doc) { return m_pConverter->CalcLadderCheckSum(doc); }

// LoadLadderProgram calls this only after it has refilled the statements and m_ProgramCode. Called
// earlier, it would work on the program the document held before.
void CTCoupler::SetLadderCheckSum(CKRMXDoc* doc) { m_pConverter->SetLadderCheckSum(doc); }

DWORD CTCoupler::krCalcLadderCheckSum(DownloadInfo* settings, CString block)
{
    return m_pConverter->krCalcLadderCheckSum(settings, std::move(block));
}

DWORD CTCoupler::CalcProgramCheckSum(CKRMXDoc* doc) { return m_pConverter->CalcProgramCheckSum(doc); }

void CTCoupler::hash_makeCRC32table() { m_pConverter->hash_makeCRC32table(); }

DWORD CTCoupler::hash_CRC32(const BYTE* bytes, DWORD length) { return m_pConverter->hash_CRC32(bytes, length); }

int CTCoupler::SetDESInstructions(CKRMXDoc* doc) { return m_pConverter->SetDESInstructions(doc); }

int CTCoupler::SaveAfterConversion(CKRMXDoc* doc) { return m_pConverter->SaveAfterConversion(doc); }

CString CTCoupler::OperandDevice(const CString& operand) { return m_pConverter->OperandDevice(operand); }

// This ends a load, once all statements read from the file are in the document, because it can
// only renumber what is already there.
void CTCoupler::RenumContinuationNumber(CKRMXDoc* doc) { m_pConverter->RenumContinuationNumber(doc); }

const tagINSTRUCTION_TABLE* CTCoupler::GetInstructionTable() const { return m_pConverter->GetInstructionTable(); }

int CTCoupler::getJumpStep() const { return m_pConverter->getJumpStep(); }

// The jump step is an offset in steps from the start of the statement to be decoded, and -1 means
// that no step is wanted. To reach step 105 in a statement that starts at 100, JumpToStep sets 5,
// decodes, and sets -1 again on success and on failure, so that later conversions mark nothing.
void CTCoupler::setJumpStep(int step) { m_pConverter->setJumpStep(step); }
