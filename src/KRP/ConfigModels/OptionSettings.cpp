/*
 * Edits the editor's settings on a copy that is loaded from the application record and written
 * back in one go. The constructor fills m_Values and the two text fields, the setters change them,
 * and Commit runs Check before it touches anything outside the object. After that the values go to
 * the registry, then into the host and the application record, and last to the views. ReadStored
 * is the way back from the registry and needs no object, so its value names have to match those
 * Commit writes.
 */
#include "OptionSettings.h"

#include <algorithm>

#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "Interface/KRMXApp.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_OptionSettings";
constexpr UINT kDefaultFontNameText = 4070;

// A whole number as typed, blanks around it allowed; false for anything
// else, including numbers too large for an int.
bool ParseInt(const CString& text, int& value)
{
    // Works digit by digit after an optional sign: " -12 " is trimmed, sets negative, builds 12
    // and gives -12. A sign with nothing behind it is refused, and so is an empty text.
    CString t = text;
    t.Trim();
    int i = 0;
    bool negative = false;
    if (t.GetLength() > 0 && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        i = 1;
    }
    if (i >= t.GetLength())
        return false;
    long long v = 0;
    for (; i < t.GetLength(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Tested after each digit, so v cannot overflow however long the text is. The limit
        // applies before the sign does, so -2147483647 is the lowest number taken.
        if (v > 0x7FFFFFFFLL)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// A stored value: 0 or less (missing, or written by something else) gives
// the default, anything else is moved into the range.
int StoredInRange(DWORD stored, int fallback, int low, int high)
{
    // A DWORD above 0x7FFFFFFF turns negative here and so counts as missing: for the column width
    // 0xFFFFFFFF gives 65, while 150 is moved to 100.
    const int v = static_cast<int>(stored);
    return v > 0 ? std::clamp(v, low, high) : fallback;
}

} // namespace

COptionSettings::COptionSettings(IConfigHost* host) : m_pHost(host)
{
    // Without a host the two texts stay empty, so Check refuses them as not being numbers, and
    // Commit returns false before it gets that far.
    if (!m_pHost)
        return;
    CKRMXApp& app = m_pHost->GetAppRecord();
    m_Values.QueryBlockOperation = app.m_QueryBlockOperation;
    m_Values.QueryNewInstDlg = app.m_QueryNewInstDlg;
    // The slider values are moved into range at once. Font size and row count are taken over as
    // they are, and a value out of range is refused by Check instead.
    m_Values.ColumnWidth = std::clamp(app.m_ColumnWidth, kMinColumnWidth, kMaxColumnWidth);
    m_Values.LineHeight = std::clamp(app.m_LineHeight, kMinLineHeight, kMaxLineHeight);
    m_Values.FontName = app.m_FontName;
    m_Values.FontSize = app.m_FontSize;
    m_Values.VariLineNum = m_pHost->GetVariLineNum();
    m_FontSizeText = DecimalText(m_Values.FontSize);
    m_RowsText = DecimalText(m_Values.VariLineNum);
}

CString COptionSettings::DefaultFontName()
{
    // The text is looked up while the guard is alive, so the guard has to stay in scope until the
    // string is loaded.
    kr::CResourceModuleGuard editor("KREditor");
    return LoadResString(kDefaultFontNameText);
}

void COptionSettings::SetViewDefaults()
{
    m_Values.ColumnWidth = 65;
    m_Values.LineHeight = 45;
    m_Values.FontName = DefaultFontName();
    m_Values.FontSize = 9;
    // Commit reads the size from the text and not from m_Values.FontSize, so a default set in just
    // the number would be lost. The row count is not among these defaults and stays as typed.
    m_FontSizeText = DecimalText(9);
}

void COptionSettings::SetColumnWidth(int width)
{
    m_Values.ColumnWidth = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
}

void COptionSettings::SetLineHeight(int height)
{
    m_Values.LineHeight = std::clamp(height, kMinLineHeight, kMaxLineHeight);
}

UINT COptionSettings::Check(Field* field) const
{
    // Names the field and passes the message id through, so a refusal is a single return. field
    // may be null when the caller needs just the id.
    auto refuse = [field](Field where, UINT id) {
        if (field)
            *field = where;
        return id;
    };
    // The font size is checked before the rows, and the first refusal ends the check: with both
    // texts wrong the user hears of the font size first.
    int size = 0;
    if (!ParseInt(m_FontSizeText, size))
        return refuse(FontSizeField, IDS_OPTIONS_NOT_INTEGER);
    if (size < kMinFontSize || size > kMaxFontSize)
        return refuse(FontSizeField, IDS_OPTIONS_FONT_SIZE_RANGE);
    int rows = 0;
    if (!ParseInt(m_RowsText, rows))
        return refuse(RowsField, IDS_OPTIONS_NOT_INTEGER);
    if (rows < kMinRows || rows > kMaxRows)
        return refuse(RowsField, IDS_OPTIONS_ROWS_RANGE);
    if (field)
        *field = NoField;
    return 0;
}

bool COptionSettings::Commit(Field* field)
{
    KR_TRACE(kTag);
    if (!m_pHost)
        return false;
    if (const UINT id = Check(field)) {
        // This text is shown as it stands; the two range messages take the limits as arguments and
        // are formatted below.
        if (id == IDS_OPTIONS_NOT_INTEGER) {
            AfxMessageBox(id, MB_ICONEXCLAMATION);
            return false;
        }
        // Picks the pair of limits that belongs to the message: a refused row count of 3000 is
        // answered with 1 and 2048.
        const bool size = id == IDS_OPTIONS_FONT_SIZE_RANGE;
        CString message;
        message.Format(LoadResString(id).GetString(), size ? kMinFontSize : kMinRows, size ? kMaxFontSize : kMaxRows);
        AfxMessageBox(message.GetString(), MB_ICONEXCLAMATION);
        return false;
    }
    // Check has just accepted the same two texts, so neither call can fail and the results are not
    // looked at.
    ParseInt(m_FontSizeText, m_Values.FontSize);
    ParseInt(m_RowsText, m_Values.VariLineNum);
    // m_Values is public, so a width or height may have been set without going through the setters
    // that clamp it.
    m_Values.ColumnWidth = std::clamp(m_Values.ColumnWidth, kMinColumnWidth, kMaxColumnWidth);
    m_Values.LineHeight = std::clamp(m_Values.LineHeight, kMinLineHeight, kMaxLineHeight);

    // A failed write is not reported: the running editor takes the settings
    // all the same, and the next start-up falls back on what was stored.
    const CString key = ModuleSettingsKey();
    WriteRegDword(HKEY_CURRENT_USER, key, "QueryBlockOperation", static_cast<DWORD>(m_Values.QueryBlockOperation));
    WriteRegDword(HKEY_CURRENT_USER, key, "QueryNewInstDlg", static_cast<DWORD>(m_Values.QueryNewInstDlg));
    WriteRegDword(HKEY_CURRENT_USER, key, "ColumnWidth", static_cast<DWORD>(m_Values.ColumnWidth));
    WriteRegDword(HKEY_CURRENT_USER, key, "LineHeight", static_cast<DWORD>(m_Values.LineHeight));
    WriteRegString(HKEY_CURRENT_USER, key, "FontName", m_Values.FontName);
    WriteRegDword(HKEY_CURRENT_USER, key, "FontSize", static_cast<DWORD>(m_Values.FontSize));
    WriteRegDword(HKEY_CURRENT_USER, key, "VariLineNum", static_cast<DWORD>(m_Values.VariLineNum));

    // The record is filled completely before ApplyDisplaySettings is called; a value set after
    // that call would miss this update of the views.
    CKRMXApp& app = m_pHost->GetAppRecord();
    m_pHost->SetVariLineNum(m_Values.VariLineNum);
    app.m_QueryBlockOperation = m_Values.QueryBlockOperation;
    app.m_QueryNewInstDlg = m_Values.QueryNewInstDlg;
    app.m_ColumnWidth = m_Values.ColumnWidth;
    app.m_LineHeight = m_Values.LineHeight;
    app.m_FontName = m_Values.FontName;
    app.m_FontSize = m_Values.FontSize;
    m_pHost->ApplyDisplaySettings();
    return true;
}

COptionValues COptionSettings::ReadStored(const CString& key)
{
    auto dword = [&](const char* name) { return ReadRegDword(HKEY_CURRENT_USER, key, name); };
    COptionValues v;
    // Any stored number other than 0 counts as yes, so the members hold nothing but 0 or 1.
    v.QueryBlockOperation = dword("QueryBlockOperation") != 0 ? 1 : 0;
    v.QueryNewInstDlg = dword("QueryNewInstDlg") != 0 ? 1 : 0;
    v.ColumnWidth = StoredInRange(dword("ColumnWidth"), 65, kMinColumnWidth, kMaxColumnWidth);
    v.LineHeight = StoredInRange(dword("LineHeight"), 45, kMinLineHeight, kMaxLineHeight);
    v.FontName = ReadRegString(HKEY_CURRENT_USER, key, "FontName");
    v.FontSize = StoredInRange(dword("FontSize"), 9, kMinFontSize, kMaxFontSize);
    v.VariLineNum = StoredInRange(dword("VariLineNum"), kDefaultRows, kMinRows, kMaxRows);
    return v;
}
