#pragma once
#include <memory>

#include "KRP/PaneModels/DeviceUseSearch.h"
#include "KRP/Panes/DockablePane.h"

class QLabel;
class QLineEdit;
namespace kr {
class CCellGridView;
} // namespace kr

// The pane of a device search: a label, the device edit and the list. Enter
// in the edit runs the search; the list follows the pane's size.
class CDeviceSearchPane : public CDockablePane {
    Q_OBJECT
public:
    // Null: the pane keeps a search of its own, with nothing to search.
    CDeviceSearchPane(CDeviceUseSearch* search, CDeviceUseSearch::Kind kind, QWidget* parent = nullptr);
    ~CDeviceSearchPane() override;

    CDeviceUseSearch& GetSearch() { return *m_pSearch; }
    QLineEdit* GetDeviceEdit() const { return m_edit; }
    kr::CCellGridView* GetGridView() const { return m_grid; }
    // Transfers the edit to the search (toFields) or back.
    void DoDataExchange(bool toFields);
    // Enter in the device edit.
    void OnCmdSearch();

protected:
    int OnCreate() override;

private:
    std::unique_ptr<CDeviceUseSearch> m_ownSearch;
    CDeviceUseSearch* m_pSearch;
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    kr::CCellGridView* m_grid = nullptr;
};

// Every number of one device kind with its uses and comment.
class CDeviceUseWnd : public CDeviceSearchPane {
    Q_OBJECT
public:
    explicit CDeviceUseWnd(CDeviceUseSearch* search, QWidget* parent = nullptr)
            : CDeviceSearchPane(search, CDeviceUseSearch::Kind::DeviceUse, parent)
    { }
};

// Every place one device is used.
class CDeviceCrossWnd : public CDeviceSearchPane {
    Q_OBJECT
public:
    explicit CDeviceCrossWnd(CDeviceUseSearch* search, QWidget* parent = nullptr)
            : CDeviceSearchPane(search, CDeviceUseSearch::Kind::CrossReference, parent)
    { }
};
