#include "platform/TlsLibrary.h"

#include "platform/TaskPools.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtNetwork/qtnetworkglobal.h>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

namespace mirvak::TlsLibrary {

QFuture<void> prepare()
{
    static const QFuture<void> prepared = QtConcurrent::run(TaskPools::io(), [] {
#if QT_CONFIG(ssl)
        // The default configuration loads the backend and its library; Qt guards both.
        QSslConfiguration::defaultConfiguration();
#endif
    });
    return prepared;
}

} // namespace mirvak::TlsLibrary
