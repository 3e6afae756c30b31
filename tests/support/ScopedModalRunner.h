#pragma once
#include <utility>

#include "qt/QtModal.h"

namespace krtest {

// Runs the dialogs a test opens through its own runner for as long as it
// lives, then puts back the runner that was there.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(kr::ModalRunner runner) : m_previous(kr::SetModalRunner(std::move(runner))) { }
    ~ScopedModalRunner() { kr::SetModalRunner(m_previous); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    kr::ModalRunner m_previous;
};

} // namespace krtest
