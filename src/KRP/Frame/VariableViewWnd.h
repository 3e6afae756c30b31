#pragma once
#include <QWidget>

#include <memory>

#include "KRP/View/VariableView.h"

class CChildFrame;
namespace kr {
class CCellGridView;
} // namespace kr

// The window of a variable table: the view's grid on screen. The window
// owns the view; closing it first stores the cell being edited, and a
// refused text keeps the window open.
class CVariableViewWnd : public QWidget, public IVariableViewWindow {
    Q_OBJECT
public:
    explicit CVariableViewWnd(std::unique_ptr<CVariableView> view, QWidget* parent = nullptr);
    ~CVariableViewWnd() override;

    CVariableView* GetView() const { return m_view.get(); }
    kr::CCellGridView* GetGridView() const { return m_grid; }
    void SetChildFrame(CChildFrame* frame) { m_frame = frame; }
    CChildFrame* GetChildFrame() const { return m_frame; }
    void BringFrameToTop();
    // The user's close of the window: true when it may go.
    bool OnClose();

    // ---- what the view asks of its window
    void CloseFrame() override;
    void OnViewClosed() override;
    void SetFrameTitle(const CString& title) override;

private:
    std::unique_ptr<CVariableView> m_view;
    kr::CCellGridView* m_grid = nullptr;
    CChildFrame* m_frame = nullptr;
};
