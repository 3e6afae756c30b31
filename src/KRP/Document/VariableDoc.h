#pragma once
#include <map>
#include <memory>
#include <vector>

#include "CString.h"
#include "Framework.h"
#include "KRP/Commands/CommandTarget.h"
#include "KRP/Project/VariableRows.h"

class IDocumentHost;
class CVariableDocTemplate;

// One variable table of the open project, shown in its window. The document
// holds no data and writes no file of its own: the table lives in the
// application's variable map, where its view stores every change at once,
// and its changes are written with the project by the project's Save and
// Save As (which are its own, so a table is never saved apart from the
// programs that use it) or by Yes to its question.
class CVariableDoc : public CDocument, public ICommandTarget {
public:
    static constexpr const char* kExtension = ".vri";

    CVariableDoc(IDocumentHost* host, CVariableDocTemplate* owner);
    ~CVariableDoc() override;
    CVariableDoc(const CVariableDoc&) = delete;
    CVariableDoc& operator=(const CVariableDoc&) = delete;

    IDocumentHost* GetHost() const { return m_pHost; }
    // The table file the document stands for; its title names the table.
    const CString& GetPathName() const { return m_strPathName; }
    void SetPathName(const CString& path);
    // The table's name in the variable map: the title without its
    // extension, or the name chosen in the parameter pane while the
    // document has no title.
    CString GetTableName() const;
    void SetFallbackName(const CString& name) { m_FallbackName = name; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    CView* GetFirstView() const { return m_Views.empty() ? nullptr : m_Views.front(); }

    // Tells the views (their windows close) and leaves the template, which
    // deletes the document: nothing may use it afterwards.
    void OnCloseDocument();
    // The project's Save and Save As; the table goes with the project.
    void OnFileSave();
    void OnFileSaveAs();

    // Changed since the project last wrote the table.
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }
    // The project wrote the table: what it wrote is what No goes back to. A
    // table with an incomplete row stays changed, so its close still asks.
    void MarkSaved();
    // What MarkSaved changes, kept to be put back when the save it stood for
    // is taken back.
    struct SaveState {
        bool modified = false;
        std::map<int, tagVariInfo> saved;
    };
    SaveState KeepSaveState() const { return {m_bModified, m_Saved}; }
    void RestoreSaveState(const SaveState& state)
    {
        m_bModified = state.modified;
        m_Saved = state.saved;
    }
    // The rows the project last wrote of the table: what a write of the
    // project that does not save the table puts in its file.
    const std::map<int, tagVariInfo>& GetSavedRows() const { return m_Saved; }
    // The save question alone: IDYES, IDNO or IDCANCEL, or 0 when the table
    // is unchanged. Nothing is saved or put back.
    int AskToSave();
    // Before the table's window closes: a changed table asks as a changed
    // program does. Yes saves the project, No puts the table back as last
    // saved; false for Cancel or a save that did not happen.
    BOOL SaveModified();

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

private:
    IDocumentHost* m_pHost;
    CVariableDocTemplate* m_pTemplate;
    CString m_strPathName;
    CString m_FallbackName;
    std::vector<CView*> m_Views;
    bool m_bModified = false;
    int m_SaveCount = 0;
    std::map<int, tagVariInfo> m_Saved;
};

// The application's variable-table documents, its second template: one
// document per table file, kept in the order they were opened.
class CVariableDocTemplate {
public:
    explicit CVariableDocTemplate(IDocumentHost* host) : m_pHost(host) { }
    ~CVariableDocTemplate();
    CVariableDocTemplate(const CVariableDocTemplate&) = delete;
    CVariableDocTemplate& operator=(const CVariableDocTemplate&) = delete;

    // The open document of the table file, or a new one for it.
    CVariableDoc* OpenDocumentFile(const CString& path);
    // The open document of the table file; null when none is open.
    CVariableDoc* FindDocument(const CString& path) const;
    // Deletes the document; nothing may use it afterwards.
    void RemoveDocument(CVariableDoc* doc);
    // Closes every document, each telling its views first.
    void CloseAllDocuments();
    std::vector<CVariableDoc*> GetDocuments() const;

private:
    IDocumentHost* m_pHost;
    std::vector<std::unique_ptr<CVariableDoc>> m_Documents;
};
