#pragma once
#include "CString.h"
#include "Interface/KRMXApp.h"
#include "Types.h"

class IConfigHost;

// The editor's per-user settings as the options window shows them.
struct COptionValues {
    int QueryBlockOperation = 0; // 1: block operations go on without a question
    int QueryNewInstDlg = 0;     // 1: a palette element is placed without the entry dialog
    int ColumnWidth = 65;
    int LineHeight = 45;
    CString FontName;
    int FontSize = 9;
    int VariLineNum = 512;

    bool operator==(const COptionValues&) const = default;
};

// What the options window does: it edits a copy of the settings, checks
// every entry, and only then stores all of them, sets the application's
// members and brings the open views up to date in one step. A refused entry
// or a Cancel leaves the settings store, the application and the views as
// they were; an earlier Apply stays.
class COptionSettings {
public:
    static constexpr int kMinColumnWidth = 45;
    static constexpr int kMaxColumnWidth = 100;
    static constexpr int kMinLineHeight = 35;
    static constexpr int kMaxLineHeight = 100;
    // Below 6 points the ladder is unreadable, above 72 a cell shows nothing
    // of its operand: neither could be repaired from the window itself.
    static constexpr int kMinFontSize = CKRMXApp::kMinFontSize;
    static constexpr int kMaxFontSize = 72;
    static constexpr int kMinRows = 1;
    static constexpr int kMaxRows = 2048;
    static constexpr int kDefaultRows = 512;

    // The field a refused entry belongs to, where the focus goes.
    enum Field {
        NoField,
        FontSizeField,
        RowsField
    };

    // Starts from the application's current settings.
    explicit COptionSettings(IConfigHost* host);

    // The copy the pages edit. The two integer fields are kept as typed,
    // so that a wrong text is refused instead of silently read as 0.
    COptionValues m_Values;
    CString m_FontSizeText;
    CString m_RowsText;

    // The view page's defaults; nothing is stored until Apply.
    void SetViewDefaults();
    // Moves the sliders' values into their ranges, as the sliders do.
    void SetColumnWidth(int width);
    void SetLineHeight(int height);

    // 0 when every entry is good, else the message id; field says where.
    UINT Check(Field* field = nullptr) const;
    // Checks, then stores, sets the application and updates the views;
    // false after the message that says what is wrong.
    bool Commit(Field* field = nullptr);

    // The settings as the start-up reads them from the settings store under
    // the key: missing or broken values give the default, values outside
    // a range its nearest end.
    static COptionValues ReadStored(const CString& key);
    // The face name a fresh installation uses.
    static CString DefaultFontName();

private:
    IConfigHost* m_pHost;
};
