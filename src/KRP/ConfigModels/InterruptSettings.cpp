/*
 * Shows the interrupt priorities in a grid and writes them back to the project's record.
 * OnInitDialog must run before Commit: it remembers in m_Shown the text each priority cell opened
 * with, and Commit converts only the cells whose text differs from it.
 */
#include "InterruptSettings.h"

#include <algorithm>

#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_InterruptSettings";

// The number a priority text begins with; 0 when it begins with none.
int LeadingInt(const CString& text)
{
    // The wide type holds the product before the cap at 0x7FFFFFFF, so a long row of digits can't
    // overflow. "12a" gives 12, "a12" gives 0.
    long long n = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), 0x7FFFFFFF);
    return static_cast<int>(n);
}

} // namespace

CInterruptSettings::CInterruptSettings(IConfigHost& host) : m_Host(host) { }

// Returns the project's own record, not a copy: assigning to the result changes the project.
InterruptParameter& CInterruptSettings::Stored() const { return m_Host.GetProject().m_Interrupts; }

void CInterruptSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    CCellGrid& g = m_Grid;
    g.SetRedraw(false);
    g.SetRows(kInterruptCount + 1);
    g.SetCols(kCols);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetVisibleRows(kVisibleRows);
    g.SetColAlignment(ColName, CellAlign::Left);
    g.SetColAlignment(ColPriority, CellAlign::Left);
    CCellEditor none;
    none.kind = CellEditorKind::None;
    g.SetColEditor(ColName, none);
    CCellEditor levels;
    levels.kind = CellEditorKind::List;
    for (int level = 1; level <= kLevels; ++level)
        levels.entries.Add(DecimalText(level));
    g.SetColEditor(ColPriority, levels);
    g.SetTextMatrix(0, ColNumber, ConfigText(IDS_INTERRUPT_COL_NUMBER));
    g.SetTextMatrix(0, ColName, ConfigText(IDS_INTERRUPT_COL_NAME));
    g.SetTextMatrix(0, ColPriority, ConfigText(IDS_INTERRUPT_COL_PRIORITY));
    for (int i = 0; i < kInterruptCount; ++i) {
        // The same text goes into m_Shown and the cell, so a cell nobody edits compares equal in
        // Commit.
        m_Shown[i] = DecimalText(Stored().Priority[i]);
        g.SetTextMatrix(RowOf(i), ColNumber, DecimalText(i));
        g.SetTextMatrix(RowOf(i), ColName, "I" + DecimalText(i));
        g.SetTextMatrix(RowOf(i), ColPriority, m_Shown[i]);
    }
    g.SetRedraw(true);
    g.SetCurrentCell(RowOf(0), ColPriority);
    g.ParkEditor();
    g.SetModified(false);
    m_MultiInterrupt = Stored().MultiInterruptSet != 0;
}

bool CInterruptSettings::Commit()
{
    KR_TRACE(kTag);
    if (!m_Grid.Commit())
        return false;
    // Starting from a copy of the record carries over whatever isn't set below, and the project
    // sees nothing until the single assignment at the end.
    InterruptParameter next = Stored();
    next.MultiInterruptSet = m_MultiInterrupt ? 1 : 0;
    for (int i = 0; i < kInterruptCount; ++i) {
        const CString text = m_Grid.GetTextMatrix(RowOf(i), ColPriority);
        // Picking "3" in a cell that opened with "5" stores 3; an untouched cell never passes
        // through LeadingInt.
        if (text != m_Shown[i])
            next.Priority[i] = LeadingInt(text);
    }
    Stored() = next;
    return true;
}
