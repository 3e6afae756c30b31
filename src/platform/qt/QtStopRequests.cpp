#include "QtStopRequests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "../StopRequests.h"

namespace kr {

bool TakeStopRequestsInEventLoops(std::function<void()> end)
{
    // Goes with the application object.
    static QPointer<QSocketNotifier> notifier;
    if (!TakeStopRequests(std::move(end)))
        return false;
    if (!notifier) {
        notifier = new QSocketNotifier(StopRequestDescriptor(), QSocketNotifier::Read, qApp);
        // Readable from the first request on: an event loop inside the end
        // must not be woken by it again and again.
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            notifier->setEnabled(false);
            HonourStopRequest();
        });
    }
    return true;
}

} // namespace kr
