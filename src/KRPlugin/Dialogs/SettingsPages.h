#pragma once
#include <QWidget>

#include <initializer_list>

#include "KRPlugin/KRPluginExport.h"

class CCellGrid;
class CModbusMapForm;
class CLinkObjectGrid;
class QComboBox;
class QSpinBox;

namespace kr {
class CCellGridView;
} // namespace kr

// The widths of a grid's first columns in twips, in one layout: a window
// sets them once its form has laid the grid out.
KRPLUGIN_CPP_API void SetColumnWidths(CCellGrid& grid, std::initializer_list<int> twips);

// The child pages of the Ethernet and serial port windows keep Enter and
// Escape to themselves: a key typed on a page never ends the window.
class KRPLUGIN_CPP_API CSettingsPage : public QWidget {
public:
    explicit CSettingsPage(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The Modbus mapping table, shown over its form; both windows host it.
class KRPLUGIN_CPP_API CPageModbusTcp : public CSettingsPage {
public:
    CPageModbusTcp(CModbusMapForm& form, QWidget* parent);
    kr::CCellGridView* GridView() const { return m_pView; }
    // Once the form has laid its grid out.
    void SetColumnWidths();

private:
    kr::CCellGridView* m_pView;
};

// The Ethernet link objects.
class KRPLUGIN_CPP_API CPageLinkObject : public CSettingsPage {
public:
    CPageLinkObject(CLinkObjectGrid& links, QWidget* parent);
    kr::CCellGridView* GridView() const { return m_pView; }
    // Once the form has laid its grid out.
    void SetColumnWidths();

private:
    kr::CCellGridView* m_pView;
};

// The controller's address, subnet mask, default gateway and data code.
class KRPLUGIN_CPP_API CPageGeneralSetting : public CSettingsPage {
public:
    enum : int {
        kAddress = 0,
        kMask = 1,
        kGateway = 2
    };
    explicit CPageGeneralSetting(QWidget* parent);
    // One of the four parts of an address field.
    QSpinBox* Part(int field, int n) const { return m_pParts[field][n]; }
    QComboBox* DataCode() const { return m_pDataCode; }

private:
    QSpinBox* m_pParts[3][4] = {};
    QComboBox* m_pDataCode = nullptr;
};
